/*
 * Answers one search box query in several ways at once: as a Bible reference, as a list of
 * passages, as text in one translation and as text in the user's notes. searchBible starts from
 * the empty result and fills in whichever parts apply, so the page finds the same four keys
 * whatever happens. The references are parsed from the trimmed query, while both text searches use
 * what searchedText makes of it.
 */
#include "data/services/search.h"

#include <string>

#include "data/packs/bible_library.h"
#include "data/packs/translation_lists.h"
#include "data/repos/notes_repo.h"
#include "data/services/request_fields.h"
#include "text/books.h"
#include "text/passages.h"
#include "text/reference.h"
#include "text/search_query.h"
#include "text/spaces.h"
#include "text/utf16.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr int kDefaultVerseHits = 20;
constexpr int kNoteHits = 8;

// The requested translation when installed, else the first installed of the default
// preference order, else the first installed one.
std::optional<std::string> searchTranslation(BibleLibrary& library,
                                             const std::optional<std::string>& requested) {
  if (requested && library.has(*requested)) return requested;
  for (std::string_view id : kDefaultPreferenceOrder)
    if (library.has(std::string(id))) return std::string(id);
  const auto all = library.listTranslations();
  if (all.empty()) return std::nullopt;
  return all.front().id;
}

// Searches a single translation. The verse number is passed as both start and end, so each hit is
// formatted as a one-verse reference, which serves as title and ref alike.
json verseHits(BibleLibrary& library, const std::string& query, const std::string& translation,
               int limit, bool wholeWords, const std::string& lang) {
  LibrarySearchOptions options;
  options.translationId = translation;
  options.limit = limit;
  options.match = MatchMode::Phrases;
  options.wholeWords = wholeWords;
  json verses = json::array();
  for (const SearchHit& hit : library.search(query, options)) {
    const std::string ref = text::formatReference(
        {hit.verse.book, hit.verse.chapter, hit.verse.verse, hit.verse.verse}, lang);
    verses.push_back({{"translationId", hit.translationId},
                      {"title", ref},
                      {"ref", ref},
                      {"snippet", hit.snippet}});
  }
  return verses;
}

}  // namespace

// Matches by phrases, as the verse search does, so one query behaves alike in both lists. `ref`
// keeps the plain formatted reference and only `title` goes through displayReference.
json noteHits(NotesRepo& notes, const std::string& query, bool wholeWords, const std::string& lang,
              int limit) {
  json found = json::array();
  for (const NoteHit& hit : notes.search(query, limit, SearchMatch::phrases, wholeWords)) {
    const Note& n = hit.note;
    const std::string ref =
        text::formatReference({static_cast<int>(n.book), static_cast<int>(n.chapter),
                               static_cast<int>(n.verseStart), static_cast<int>(n.verseEnd)},
                              lang);
    found.push_back({{"id", n.id},
                     {"title", text::displayReference(ref)},
                     {"ref", ref},
                     {"snippet", hit.snippet}});
  }
  return found;
}

json emptySearchResult() {
  return json{{"reference", nullptr},
              {"references", json::array()},
              {"verses", json::array()},
              {"notes", json::array()}};
}

json passageOffers(const std::string& query, const std::string& lang) {
  json out = json::array();
  // A reference is short; a pasted article is not read whole to find out it is not one.
  if (query.size() > text::kMaxQueryBytes) return out;
  for (const text::PassageSpan& span : text::parsePassages(query, {lang})) {
    text::PassageRef opening = text::openingReference(span);
    // A passage that names no chapter opens at chapter 1. Only `ref` is affected: the title is
    // formatted from the span itself, so it still shows the passage as it was recognised.
    if (!opening.chapter) opening.chapter = 1;
    out.push_back({{"title", text::displayReference(text::formatPassage(span, lang))},
                   {"ref", text::formatReference(opening, lang)}});
  }
  return out;
}

json searchBible(StudyData& data, const json& request) {
  if (data.empty()) return emptySearchResult();
  json result = emptySearchResult();
  const std::string query(text::trimSpaces(stringField(request, "query").value_or("")));
  // Measured after trimming and in UTF-16 units, not bytes: "a" with spaces around it stops here
  // with the empty result, while "fé" counts 2 and goes on.
  if (text::utf16Length(query) < 2) return result;
  const std::string lang = uiLanguage(request);

  // A reference is short; a pasted article is not read whole to find out it is not one.
  const auto ref =
      query.size() <= text::kMaxQueryBytes ? text::parseReference(query, {lang}) : std::nullopt;
  // With no single reference recognised, "reference" keeps its null; passageOffers still runs on
  // the same query and may fill "references" independently.
  if (ref) {
    const std::string plain = text::formatReference(*ref, lang);
    result["reference"] = {{"title", text::displayReference(plain)}, {"ref", plain}};
  }
  result["references"] = passageOffers(query, lang);
  const std::string searched = text::searchedText(query);
  // Whole words are the default; a request must send false to match inside words. The same setting
  // governs verses and notes.
  const bool wholeWords = boolField(request, "wholeWord", true);
  // Bibles and notes are tested separately, so either one alone still gives its results. With no
  // translation installed, "verses" stays an empty array.
  if (data.bible) {
    if (const auto translation = searchTranslation(*data.bible, stringField(request, "version")))
      result["verses"] =
          verseHits(*data.bible, searched, *translation,
                    limitField(request, "limit", kDefaultVerseHits), wholeWords, lang);
  }
  // The request's `limit` applies to verses only; notes are capped at kNoteHits.
  if (data.notes) result["notes"] = noteHits(*data.notes, searched, wholeWords, lang, kNoteHits);
  return result;
}

}  // namespace kalamo::data
