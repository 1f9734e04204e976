/*
 * Builds the JSON answers for a passage's source words and for one Strong number. Both entry
 * points check for packs first, then for the lexicon, then the request, and return a failure
 * envelope at the first check that fails. The passage path groups the lexicon's words by verse;
 * the study path gathers entry, compound parts and counts, then joins a page of occurrences to
 * verse texts from the Bible library. Nothing is kept between calls.
 */
#include "data/services/original_text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/packs/bible_library.h"
#include "data/packs/lexicon_pack.h"
#include "data/packs/library_lookups.h"
#include "data/services/envelope.h"
#include "data/services/request_fields.h"
#include "data/services/verse_text.h"
#include "text/books.h"
#include "text/reference.h"
#include "text/strong.h"

namespace kalamo::data {

using nlohmann::json;

const char* const kNoLexiconMessage =
    "O léxico (texto original com Strong e morfologia) não está instalado. Gere o pacote com o "
    "comando kalamo-pack lexicon e copie-o para a pasta de pacotes.";

namespace {

constexpr int kDefaultOccurrences = 30;
// Caps what a request may ask for: a limit of 500 is cut to 200.
constexpr int kMaxOccurrences = 200;
constexpr std::size_t kOccurrenceTextLimit = 240;

// Every language code but "grc" reads right to left, so another left-to-right language would need
// its own case here.
std::string_view directionOf(std::string_view language) {
  return language == "grc" ? "ltr" : "rtl";
}

// The word at that place of the text when it carries the requested number.
std::optional<LexiconWord> clickedWord(LexiconPack& lexicon, const json& request,
                                       const std::string& strong) {
  // A location needs all four numbers, and a zero counts as missing. Without a full location the
  // study still answers, only with a null word and no parts.
  const auto book = intField(request, "book");
  const auto chapter = intField(request, "chapter");
  const auto verse = intField(request, "verse");
  const auto position = intField(request, "position");
  if (!book || !chapter || !verse || !position || *book == 0 || *chapter == 0 || *verse == 0 ||
      *position == 0)
    return std::nullopt;
  // The verse is passed as both ends of the range, so only its words are searched. Position and
  // number must both match: a position that now holds another word gives nothing rather than the
  // wrong word.
  for (LexiconWord& word : lexicon.words(*book, *chapter, *verse, *verse))
    if (word.position == *position && word.strong == strong) return std::move(word);
  return std::nullopt;
}

// `versionId` is filled on the way: it takes the first version that resolves and later rows leave
// it alone. It stays empty when no row finds a version.
json occurrenceList(StudyData& data, const std::vector<WordOccurrence>& occurrences,
                    const std::optional<std::string>& preferred, const std::string& lang,
                    std::optional<std::string>& versionId) {
  json list = json::array();
  for (const WordOccurrence& o : occurrences) {
    std::string text;
    // Resolved again for each occurrence, because the preferred version may lack this book. With
    // no Bible or no version the row is still listed, with its reference and count but an empty
    // text.
    const std::optional<std::string> version =
        data.bible ? resolveVersionForBook(*data.bible, o.book, preferred) : std::nullopt;
    if (version) {
      if (!versionId) versionId = version;
      text = clipAtWord(verseRangeText(*data.bible, *version, o.book, o.chapter, o.verse, o.verse),
                        kOccurrenceTextLimit);
    }
    list.push_back({{"book", o.book},
                    {"chapter", o.chapter},
                    {"verse", o.verse},
                    {"count", o.count},
                    {"ref", text::formatReference({o.book, o.chapter, o.verse, o.verse}, lang)},
                    {"text", std::move(text)}});
  }
  return list;
}

}  // namespace

json getOriginalText(StudyData& data, const json& request) {
  if (data.empty()) return noPacksEnvelope(data);
  if (!data.lexicon) return failureEnvelope("no-data", kNoLexiconMessage);
  // A missing book becomes 0, which is outside the catalogue and so is raised like any unknown
  // book.
  const text::BookInfo& book = text::bookInfo(intField(request, "book").value_or(0));
  if (book.testament == "DC")
    return failureEnvelope("not-found", "O léxico não cobre os deuterocanônicos.");
  const int chapter = intField(request, "chapter").value_or(0);

  json verses = json::array();
  // The verse bounds are passed on as optionals, so a request without them leaves the range open.
  for (LexiconWord& word : data.lexicon->words(book.id, chapter, intField(request, "verseStart"),
                                               intField(request, "verseEnd"))) {
    // A new group opens whenever the verse number changes, so this relies on the words coming in
    // verse order. Words of verses 1, 1, 2 give two groups; a verse without words gets none.
    if (verses.empty() || verses.back()["verse"] != word.verse)
      verses.push_back({{"verse", word.verse}, {"words", json::array()}});
    verses.back()["words"].push_back(std::move(word));
  }

  // The lexicon pack names the edition its words come from; packs that name none get the
  // usual editions' names.
  const bool greek = book.testament == "NT";
  // Deuterocanonical books have already returned, so whatever is not NT here is taken as Hebrew.
  const std::string textName =
      greek ? data.lexicon->info().metaValue("text_name_grc", "Nestlé-Aland (grego)")
            : data.lexicon->info().metaValue("text_name_hbo", "Leningrado (hebraico)");
  return json{{"ok", true},
              {"book", book.id},
              {"chapter", chapter},
              {"language", greek ? "grc" : "hbo"},
              {"direction", greek ? "ltr" : "rtl"},
              {"textName", textName},
              {"verses", std::move(verses)},
              {"attribution", data.lexicon->info().attribution}};
}

json getWordStudy(StudyData& data, const json& request) {
  if (data.empty()) return noPacksEnvelope(data);
  if (!data.lexicon) return failureEnvelope("no-data", kNoLexiconMessage);
  LexiconPack& lexicon = *data.lexicon;
  const std::optional<std::string> strong = stringField(request, "strong");
  // Checked before anything else uses the number, since the language, the label and the lookups
  // below all derive from it.
  if (!strong || !text::isStrong(*strong))
    return failureEnvelope("bad-reference", "Strong inválido.");
  const std::string lang = uiLanguage(request);
  const std::string_view language = text::strongLanguage(*strong);

  const std::optional<LexiconWord> word = clickedWord(lexicon, request, *strong);
  const std::optional<LexiconEntry> entry = lexicon.entry(*strong);
  std::vector<LexiconEntry> parts;
  if (word) {
    // The requested number is left out because it is already answered as `entry`. A word with
    // parts A and B, studied as B, lists only A.
    std::vector<std::string> others;
    for (const std::string& part : word->parts)
      if (part != *strong) others.push_back(part);
    parts = lexicon.entries(others);
  }

  json byBook = json::array();
  for (const BookCount& c : lexicon.countsByBook(*strong))
    byBook.push_back(
        {{"book", c.book}, {"count", c.count}, {"name", text::bookInfo(c.book).name(lang)}});

  // The cap applies to the request's limit, and a negative offset starts at the first occurrence.
  const int limit = std::min(limitField(request, "limit", kDefaultOccurrences), kMaxOccurrences);
  const int offset = std::max(0, intField(request, "offset").value_or(0));
  std::optional<std::string> versionId;
  // Must run before the answer is built, because it sets the `versionId` reported there. The list
  // is one page, while `total` comes from a separate count.
  json occurrences = occurrenceList(data, lexicon.occurrences(*strong, limit, offset),
                                    stringField(request, "version"), lang, versionId);

  // A well-formed number the lexicon has no entry for is still a success, with a null `entry`.
  return json{{"ok", true},
              {"strong", *strong},
              {"strongLabel", text::strongLabel(*strong)},
              {"language", language},
              {"direction", directionOf(language)},
              {"entry", entry ? json(*entry) : json(nullptr)},
              {"word", word ? json(*word) : json(nullptr)},
              {"parts", parts},
              {"total", lexicon.count(*strong)},
              {"byBook", std::move(byBook)},
              {"occurrences", std::move(occurrences)},
              {"versionId", versionId ? json(*versionId) : json(nullptr)},
              {"attribution", lexicon.info().attribution}};
}

}  // namespace kalamo::data
