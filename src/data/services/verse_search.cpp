#include "data/services/verse_search.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/packs/bible_library.h"
#include "data/packs/version_descriptor.h"
#include "data/repos/notes_repo.h"
#include "data/services/request_fields.h"
#include "data/services/search.h"
#include "text/books.h"
#include "text/reference.h"
#include "text/search_query.h"
#include "text/snippet.h"
#include "text/spaces.h"
#include "text/utf16.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr int kDefaultPage = 60;
constexpr int kMaxPage = 500;
constexpr int kNoteHits = 200;
constexpr int kSnippetRadius = 70;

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
    if (book < from || book > to || !text::isKnownBook(book)) return false;
    return testament.empty() || text::bookInfo(book).testament == testament;
  }
};

BookFilter bookFilterOf(const json& request) {
  BookFilter f;
  f.from = std::max(1, intField(request, "bookFrom").value_or(1));
  f.to = std::min(84, intField(request, "bookTo").value_or(84));
  const std::string testament = stringField(request, "testament").value_or("");
  if (testament == "OT" || testament == "NT" || testament == "DC") f.testament = testament;
  return f;
}

json noteHitsOf(NotesRepo& notes, const std::string& query, bool wholeWords,
                const std::string& lang) {
  json out = json::array();
  for (const NoteHit& hit : notes.search(query, kNoteHits, SearchMatch::phrases, wholeWords)) {
    const Note& n = hit.note;
    const std::string ref =
        text::formatReference({static_cast<int>(n.book), static_cast<int>(n.chapter),
                               static_cast<int>(n.verseStart), static_cast<int>(n.verseEnd)},
                              lang);
    out.push_back({{"id", n.id},
                   {"title", text::displayReference(ref)},
                   {"ref", ref},
                   {"segments", segmentsOf(hit.snippet)}});
  }
  return out;
}

}  // namespace

json searchVerses(StudyData& data, const json& request) {
  const std::string query(text::trimSpaces(stringField(request, "query").value_or("")));
  const bool wholeWords = boolField(request, "wholeWord", true);
  const std::string lang = uiLanguage(request);
  const int offset = std::max(0, intField(request, "offset").value_or(0));
  const int limit = std::min(kMaxPage, limitField(request, "limit", kDefaultPage));
  const std::optional<std::string> requested = stringField(request, "version");

  json result{{"query", query},         {"wholeWord", wholeWords},      {"version", nullptr},
              {"versions", json::array()}, {"references", json::array()}, {"books", json::array()},
              {"total", 0},             {"offset", offset},             {"hits", json::array()},
              {"notes", json::array()}, {"catalogue", json::array()}};
  if (data.empty() || text::utf16Length(query) < 2) return result;
  result["references"] = passageOffers(query, lang);
  const std::string searched = text::searchedText(query);

  std::vector<TranslationInfo> translations;
  if (data.bible) {
    for (const TranslationInfo& t : data.bible->listTranslations()) {
      result["versions"].push_back(
          {{"id", t.id}, {"label", versionDescriptor(t).label}, {"name", t.name}});
      if (!requested || *requested == t.id) translations.push_back(t);
    }
    if (requested && !translations.empty()) result["version"] = *requested;
  }

  // Every hit's place, then the filters, the counts and the order.
  const BookFilter filter = bookFilterOf(request);
  BibleSearchOptions options;
  options.match = MatchMode::Phrases;
  options.wholeWords = wholeWords;
  std::vector<Place> places;
  for (std::size_t i = 0; i < translations.size(); ++i) {
    for (const HitPlace& at :
         data.bible->pack(translations[i].id).searchPlaces(searched, options, filter.from,
                                                           filter.to))
      if (filter.keeps(at.book)) places.push_back({at, i});
  }
  std::map<int, int> perBook;
  for (const Place& p : places) ++perBook[p.at.book];
  for (const auto& [book, count] : perBook) {
    const text::BookInfo& info = text::bookInfo(book);
    result["books"].push_back({{"book", book},
                               {"name", std::string(info.name(lang))},
                               {"testament", std::string(info.testament)},
                               {"count", count}});
  }
  if (const auto only = intField(request, "book"))
    std::erase_if(places, [&](const Place& p) { return p.at.book != *only; });
  result["total"] = places.size();

  const auto key = [](const Place& p) {
    return std::tuple(p.at.book, p.at.chapter, p.at.verse, p.translation, p.at.rowid);
  };
  const std::size_t first = std::min<std::size_t>(offset, places.size());
  const std::size_t last = std::min<std::size_t>(first + limit, places.size());
  std::partial_sort(places.begin(), places.begin() + static_cast<std::ptrdiff_t>(last),
                    places.end(), [&](const Place& a, const Place& b) { return key(a) < key(b); });

  // The texts of the page, read per translation.
  std::vector<std::vector<std::int64_t>> rowids(translations.size());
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
    if (found == texts[p.translation].end()) continue;
    const std::string ref =
        text::formatReference({p.at.book, p.at.chapter, p.at.verse, p.at.verse}, lang);
    result["hits"].push_back(
        {{"translationId", translations[p.translation].id},
         {"label", labels[p.translation]},
         {"book", p.at.book},
         {"chapter", p.at.chapter},
         {"verse", p.at.verse},
         {"title", ref},
         {"ref", ref},
         {"chapterRef", text::formatReference({p.at.book, p.at.chapter, {}, {}}, lang)},
         {"segments",
          segmentsOf(text::makeQuotedSnippet(found->second.text, searched, kSnippetRadius,
                                             !wholeWords))}});
  }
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
