/*
 * Answers one page of a search in two stages: it first gathers light places for every hit, which
 * are filtered, counted and ordered, and then reads verse texts for the requested page alone.
 * Places come either from a word search in each translation or, for a Strong number or Greek or
 * Hebrew words, from the lexicon's occurrences mapped into each translation. Both routes share the
 * same filters, order and paging. The list of translations chosen at the start is indexed by
 * number throughout, so it must not change once places exist.
 */
#include "data/services/verse_search.h"

#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/packs/bible_library.h"
#include "data/packs/lexicon_pack.h"
#include "data/packs/version_descriptor.h"
#include "data/repos/notes_repo.h"
#include "data/services/request_fields.h"
#include "data/services/search.h"
#include "text/books.h"
#include "text/reference.h"
#include "text/search_query.h"
#include "text/snippet.h"
#include "text/spaces.h"
#include "text/strong.h"
#include "text/utf16.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr int kDefaultPage = 60;
constexpr int kMaxPage = 500;
constexpr int kNoteHits = 200;
constexpr int kSnippetRadius = 70;
// More verses than hold any Strong number (the most frequent, the article, is in some 8,000).
constexpr int kMaxOccurrences = 40000;

// A hit without its text, cheap enough to collect for the whole result before paging.
struct Place {
  HitPlace at;
  std::size_t translation;  // index into the searched translations
};

json segmentsOf(const std::string& snippet) {
  json out = json::array();
  for (const text::SnippetSegment& s : text::splitSnippet(snippet))
    out.push_back({{"text", s.text}, {"hit", s.hit}});
  return out;
}

// The catalogue ids the testament and range filters keep, as a closed range and a testament.
struct BookFilter {
  int from = 1;
  int to = 84;
  std::string testament;  // empty: any

  bool keeps(int book) const {
    // The known-book test precedes bookInfo, so that lookup is reached only with ids in the
    // catalogue.
    if (book < from || book > to || !text::isKnownBook(book)) return false;
    return testament.empty() || text::bookInfo(book).testament == testament;
  }
};

BookFilter bookFilterOf(const json& request) {
  BookFilter f;
  // Out-of-range ends are clamped: -3 to 200 becomes 1 to 84. Reversed ends are not swapped, so 50
  // to 10 keeps no book.
  f.from = std::max(1, intField(request, "bookFrom").value_or(1));
  f.to = std::min(84, intField(request, "bookTo").value_or(84));
  const std::string testament = stringField(request, "testament").value_or("");
  // An unrecognised testament is ignored and leaves the search open to all of them.
  if (testament == "OT" || testament == "NT" || testament == "DC") f.testament = testament;
  return f;
}

// "G3056", "h7225", "H1254a": the letter, one to five digits (made four at least) and an
// optional letter.
std::optional<std::string> typedStrong(std::string_view query) {
  // Seven characters is the longest form: a letter, five digits and a suffix letter.
  if (query.size() < 2 || query.size() > 7) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(query[0])));
  if (letter != 'G' && letter != 'H') return std::nullopt;
  std::size_t end = 1;
  while (end < query.size() && std::isdigit(static_cast<unsigned char>(query[end]))) ++end;
  const std::string_view digits = query.substr(1, end - 1);
  const std::string_view suffix = query.substr(end);
  if (digits.empty() || digits.size() > 5 || suffix.size() > 1 ||
      (!suffix.empty() && !std::isalpha(static_cast<unsigned char>(suffix[0]))))
    return std::nullopt;
  std::string out(1, letter);
  // Pads short numbers: "g25" becomes "G0025", while "H07225" keeps its five digits. The suffix
  // letter keeps the case it was typed in.
  out.append(digits.size() < 4 ? 4 - digits.size() : 0, '0');
  out += digits;
  out += suffix;
  return out;
}

// Whether every word of the query is written in Greek or Hebrew letters.
bool isOriginalScript(const std::vector<text::Token>& tokens) {
  // With no words the loop below would find nothing to reject and report a match.
  if (tokens.empty()) return false;
  for (const text::Token& token : tokens) {
    UChar32 c = 0;
    int32_t i = 0;
    // The first code point decides for the whole word. Malformed UTF-8 yields a negative value,
    // which ends in false like any other script.
    U8_NEXT(token.text.data(), i, static_cast<int32_t>(token.text.size()), c);
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    if (U_FAILURE(status) || (script != USCRIPT_GREEK && script != USCRIPT_HEBREW)) return false;
  }
  return true;
}

// The Strong numbers the query asks for through the lexicon: a number as typed, or the numbers
// of Greek or Hebrew words (their forms in the text or their lemmas). Empty for any other query
// and without a lexicon.
std::vector<std::string> originalStrongs(StudyData& data, const std::string& query) {
  if (!data.lexicon) return {};
  // A typed number the lexicon does not store is still returned in its padded form, so the query
  // stays a Strong search and does not fall back to words.
  if (const auto strong = typedStrong(query))
    return {data.lexicon->storedStrong(*strong).value_or(*strong)};
  const std::vector<text::Token> tokens = text::tokenizeQuery(query);
  if (!isOriginalScript(tokens)) return {};
  // Several words may share a number; the set keeps it once and gives a repeatable order.
  std::set<std::string> strongs;
  for (const text::Token& token : tokens)
    for (std::string& s : data.lexicon->strongsOfWord(token.text)) strongs.insert(std::move(s));
  return {strongs.begin(), strongs.end()};
}

// The numbers with their lexicon entries, as the page names them.
json originalWords(LexiconPack& lexicon, const std::vector<std::string>& strongs) {
  json out = json::array();
  for (const std::string& strong : strongs) {
    const std::optional<LexiconEntry> entry = lexicon.entry(strong);
    // A number without an entry is still listed, with empty lemma, transliteration and gloss, so
    // the page can show what was searched.
    out.push_back({{"strong", strong},
                   {"label", text::strongLabel(strong)},
                   {"lemma", entry ? entry->lemma : ""},
                   {"translit", entry ? entry->translit : ""},
                   {"gloss", entry ? entry->gloss : ""}});
  }
  return out;
}

// Every reference verse holding any of the numbers, once each, in canonical order.
std::vector<std::array<int, 3>> versesHolding(LexiconPack& lexicon,
                                              const std::vector<std::string>& strongs) {
  std::vector<std::array<int, 3>> verses;
  for (const std::string& strong : strongs)
    for (const WordOccurrence& o : lexicon.occurrences(strong, kMaxOccurrences))
      verses.push_back({o.book, o.chapter, o.verse});
  // A verse repeats when it holds a number twice or holds two of them. Sorting must come first,
  // since unique drops only neighbouring duplicates; arrays compare by book, then chapter, then
  // verse.
  std::sort(verses.begin(), verses.end());
  verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
  return verses;
}

// Hits per book, in catalogue order.
json bookCounts(const std::vector<Place>& places, const std::string& lang) {
  // Counts places, not distinct verses: one verse found in three translations adds three to its
  // book.
  std::map<int, int> perBook;
  for (const Place& p : places) ++perBook[p.at.book];
  json out = json::array();
  for (const auto& [book, count] : perBook) {
    const text::BookInfo& info = text::bookInfo(book);
    out.push_back({{"book", book},
                   {"name", std::string(info.name(lang))},
                   {"testament", std::string(info.testament)},
                   {"count", count}});
  }
  return out;
}

// The page draws the notes' snippets as segments.
json noteHitsOf(NotesRepo& notes, const std::string& query, bool wholeWords,
                const std::string& lang) {
  json hits = noteHits(notes, query, wholeWords, lang, kNoteHits);
  for (json& hit : hits) {
    // The segments must be taken before the snippet they are cut from is erased.
    hit["segments"] = segmentsOf(hit["snippet"].get<std::string>());
    hit.erase("snippet");
  }
  return hits;
}

}  // namespace

json searchVerses(StudyData& data, const json& request) {
  // Copied into a string at once, because the trimmed view points into a temporary that ends with
  // this statement.
  const std::string query(text::trimSpaces(stringField(request, "query").value_or("")));
  const bool wholeWords = boolField(request, "wholeWord", true);
  const std::string lang = uiLanguage(request);
  const int offset = std::max(0, intField(request, "offset").value_or(0));
  const int limit = std::min(kMaxPage, limitField(request, "limit", kDefaultPage));
  const std::optional<std::string> requested = stringField(request, "version");

  // Every key is set up front, so the early return below has the same shape as a full answer.
  json result{{"query", query},
              {"wholeWord", wholeWords},
              {"version", nullptr},
              {"versions", json::array()},
              {"references", json::array()},
              {"books", json::array()},
              {"total", 0},
              {"offset", offset},
              {"hits", json::array()},
              {"notes", json::array()},
              {"catalogue", json::array()},
              {"original", json::array()}};
  if (data.empty() || text::utf16Length(query) < 2) return result;
  result["references"] = passageOffers(query, lang);
  const std::string searched = text::searchedText(query);

  std::vector<TranslationInfo> translations;
  if (data.bible) {
    for (const TranslationInfo& t : data.bible->listTranslations()) {
      result["versions"].push_back(
          {{"id", t.id}, {"label", versionDescriptor(t).label}, {"name", t.name}});
      // A requested id that is not installed leaves this list empty: the answer has no verse hits
      // and a null version, though it still lists the installed ones.
      if (!requested || *requested == t.id) translations.push_back(t);
    }
    if (requested && !translations.empty()) result["version"] = *requested;
  }

  // Every hit's place, then the filters, the counts and the order.
  const BookFilter filter = bookFilterOf(request);
  BibleSearchOptions options;
  options.match = MatchMode::Phrases;
  options.wholeWords = wholeWords;
  // A Strong number or a Greek or Hebrew word: the verses that hold the number, through the
  // lexicon; else the words of the text.
  const std::vector<std::string> strongs = originalStrongs(data, query);
  std::vector<std::array<int, 3>> originalVerses;
  // Numbers exist only when there is a lexicon, which makes the dereferences below valid.
  if (!strongs.empty()) {
    result["original"] = originalWords(*data.lexicon, strongs);
    originalVerses = versesHolding(*data.lexicon, strongs);
  }
  std::vector<Place> places;
  for (std::size_t i = 0; i < translations.size(); ++i) {
    // The packs narrow by book range; keeps() then adds the testament and known-book tests.
    BiblePack& pack = data.bible->pack(translations[i].id);
    for (const HitPlace& at : strongs.empty()
                                  ? pack.searchPlaces(searched, options, filter.from, filter.to)
                                  : pack.placesOf(originalVerses, filter.from, filter.to))
      if (filter.keeps(at.book)) places.push_back({at, i});
  }
  // Counted before the single-book filter, so choosing one book leaves the other books' counts in
  // the chart.
  result["books"] = bookCounts(places, lang);
  if (const auto only = intField(request, "book"))
    std::erase_if(places, [&](const Place& p) { return p.at.book != *only; });
  result["total"] = places.size();

  // Translation comes after verse, so the same verse in several Bibles stays together. The row id
  // breaks the remaining ties: partial_sort is not stable, and without it hits could shift between
  // pages.
  const auto key = [](const Place& p) {
    return std::tuple(p.at.book, p.at.chapter, p.at.verse, p.translation, p.at.rowid);
  };
  // An offset past the end gives an empty page. With 130 hits, offset 120 and limit 60, the page
  // runs from 120 to 130.
  const std::size_t first = std::min<std::size_t>(offset, places.size());
  const std::size_t last = std::min<std::size_t>(first + limit, places.size());
  // Sorts only up to the end of the page; places beyond it stay unordered and are not read
  // afterwards. Earlier pages are sorted again, since they decide where this one begins.
  std::partial_sort(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(last),
                    places.end(), [&](const Place& a, const Place& b) { return key(a) < key(b); });

  // The texts of the page, read per translation.
  std::vector<std::vector<std::int64_t>> rowids(translations.size());
  // Row ids are grouped so that each translation is read once per page, not once per hit.
  for (std::size_t i = first; i < last; ++i)
    rowids[places[i].translation].push_back(places[i].at.rowid);
  std::vector<std::map<std::int64_t, Verse>> texts(translations.size());
  for (std::size_t t = 0; t < translations.size(); ++t)
    texts[t] = data.bible->pack(translations[t].id).versesByRowid(rowids[t]);
  std::vector<std::string> labels;
  for (const TranslationInfo& t : translations) labels.push_back(versionDescriptor(t).label);
  for (std::size_t i = first; i < last; ++i) {
    const Place& p = places[i];
    const auto found = texts[p.translation].find(p.at.rowid);
    // A place without a text is skipped but remains in the total, so a page can hold fewer hits
    // than its range.
    if (found == texts[p.translation].end()) continue;
    const std::string ref =
        text::formatReference({p.at.book, p.at.chapter, p.at.verse, p.at.verse}, lang);
    // Word searches get a marked excerpt, whose last argument is the inverse of wholeWords. Strong
    // searches get the full verse as a single unmarked segment, because the typed text need not
    // occur in it.
    result["hits"].push_back(
        {{"translationId", translations[p.translation].id},
         {"label", labels[p.translation]},
         {"book", p.at.book},
         {"chapter", p.at.chapter},
         {"verse", p.at.verse},
         {"title", ref},
         {"ref", ref},
         {"chapterRef", text::formatReference({p.at.book, p.at.chapter, {}, {}}, lang)},
         {"segments", strongs.empty()
                          ? segmentsOf(text::makeQuotedSnippet(found->second.text, searched,
                                                               kSnippetRadius, !wholeWords))
                          : json::array({{{"text", found->second.text}, {"hit", false}}})}});
  }
  // Neither list depends on the page, so later pages leave both empty and save the note search.
  if (offset == 0) {
    for (const text::BookInfo& b : text::allBooks())
      result["catalogue"].push_back({{"book", b.id},
                                     {"name", std::string(b.name(lang))},
                                     {"testament", std::string(b.testament)}});
    if (data.notes) result["notes"] = noteHitsOf(*data.notes, searched, wholeWords, lang);
  }
  return result;
}

}  // namespace kalamo::data
