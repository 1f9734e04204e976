/*
 * Answers the reading screen: a passage in parallel columns with its notes and marks, one verse
 * across versions, cross-references, and the reference or quotable text of a selection. Requests
 * are JSON; most failures come back as envelopes, but a bad selection or an unknown book is
 * raised. A translation is first resolved for the book, since not every version has every book,
 * and the later reads use that version's chapters and verses. The verse tools share one request
 * parser, and the two selection calls share the verse checking and the reference form.
 */
#include "data/services/passage.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/packs/bible_library.h"
#include "data/packs/library_lookups.h"
#include "data/packs/translation_lists.h"
#include "data/packs/version_descriptor.h"
#include "data/repos/ink_repo.h"
#include "data/repos/marks_repo.h"
#include "data/repos/notes_repo.h"
#include "data/repos/text_marks_repo.h"
#include "data/services/envelope.h"
#include "data/services/links.h"
#include "data/services/note_card.h"
#include "data/services/request_fields.h"
#include "data/services/verse_text.h"
#include "text/books.h"
#include "text/reference.h"
#include "text/spaces.h"

namespace kalamo::data {

using nlohmann::json;

const char* const kNoBibleMessage =
    "Nenhuma Bíblia instalada. Gere os pacotes com o comando kalamo-pack defaults e copie-os "
    "para a pasta de pacotes.";

namespace {

constexpr int kRecentNotes = 5;
constexpr int kDefaultCrossReferences = 25;
constexpr std::size_t kCrossReferenceTextLimit = 320;

// An open library with no translations counts as no Bible.
bool hasBible(const StudyData& data) {
  return data.bible && !data.bible->listTranslations().empty();
}

// The installed translations that contain the book, in library order.
std::vector<TranslationInfo> translationsWithBook(BibleLibrary& library, int book) {
  std::vector<TranslationInfo> found;
  for (TranslationInfo& info : library.listTranslations())
    if (library.booksOf(info.id).count(book) > 0) found.push_back(std::move(info));
  return found;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool isCandidate(const std::vector<TranslationInfo>& candidates, const std::string& id) {
  return std::any_of(candidates.begin(), candidates.end(),
                     [&](const TranslationInfo& t) { return t.id == id; });
}

std::string displayForm(const text::PassageRef& ref, const std::string& lang) {
  return text::displayReference(text::formatReference(ref, lang));
}

// The requested parallels (web when the request names none), without duplicates, keeping only
// installed translations that have the book and are not the main one; at most three.
std::vector<std::string> parallelIds(const json& request,
                                     const std::vector<TranslationInfo>& candidates,
                                     const std::string& main) {
  // An array in the request replaces the defaults even when it is empty, so [] means no parallels.
  // A missing field, or one that is not an array, gives the defaults.
  std::vector<std::string> requested;
  const auto it = request.is_object() ? request.find("parallel") : request.end();
  if (it != request.end() && it->is_array()) {
    for (const json& id : *it)
      if (id.is_string()) requested.push_back(id.get<std::string>());
  } else {
    for (std::string_view id : kDefaultParallelTranslations) requested.emplace_back(id);
  }
  std::vector<std::string> kept;
  for (const std::string& id : requested) {
    // The limit counts kept ids, not requested ones, so an id that is not installed, is repeated
    // or is the main version does not use up a place.
    if (static_cast<int>(kept.size()) == kMaxParallelTranslations) break;
    if (id != main && !contains(kept, id) && isCandidate(candidates, id)) kept.push_back(id);
  }
  return kept;
}

// The source-language translation of the book's testament when it can be shown as its own column.
std::optional<std::string> originalId(std::string_view testament,
                                      const std::vector<TranslationInfo>& candidates,
                                      const std::string& main,
                                      const std::vector<std::string>& parallels) {
  std::string id;
  // Deuterocanonical books, and any other testament value, have no original column.
  if (testament == "NT")
    id = kOriginalNewTestament;
  else if (testament == "OT")
    id = kOriginalOldTestament;
  else
    return std::nullopt;
  // Row texts are keyed by translation id, so a version already shown as main or parallel must not
  // become a second column.
  if (id == main || contains(parallels, id) || !isCandidate(candidates, id)) return std::nullopt;
  return id;
}

json column(BibleLibrary& library, const std::string& id, const char* role) {
  json descriptor = versionDescriptor(library.translation(id));
  descriptor["role"] = role;
  return descriptor;
}

json descriptors(const std::vector<TranslationInfo>& infos) {
  json list = json::array();
  for (const TranslationInfo& info : infos) list.push_back(versionDescriptor(info));
  return list;
}

json bookList(BibleLibrary& library, const std::string& id, const std::string& lang) {
  json books = json::array();
  // The loop follows the catalogue and uses this set only as a filter, so the books come in
  // catalogue order whatever the order in the pack.
  const std::set<int>& present = library.booksOf(id);
  for (const text::BookInfo& book : text::allBooks()) {
    if (present.count(book.id) == 0) continue;
    books.push_back({{"id", book.id},
                     {"name", book.name(lang)},
                     {"chapters", library.chapterCountOf(id, book.id)},
                     {"testament", book.testament}});
  }
  return books;
}

std::string plural(int n) { return n == 1 ? "" : "s"; }

// `ref` is the plain formatted reference and `title` its display form. The empty verse fields make
// it a reference to the whole chapter.
json chapterLink(int book, int chapter, const std::string& lang) {
  const std::string ref = text::formatReference({book, chapter, {}, {}}, lang);
  return {{"ref", ref}, {"title", text::displayReference(ref)}};
}

// The chapter `step` (1 or -1) away in translation `id`: inside the book, else the first or last
// chapter of the neighbouring book the translation has; null at either end.
json neighbour(BibleLibrary& library, const std::string& id, int book, int chapter, int step,
               const std::string& lang) {
  // Chapter counts are those of translation `id`, so the step stays among chapters this version
  // has.
  if (chapter + step >= 1 && chapter + step <= library.chapterCountOf(id, book))
    return chapterLink(book, chapter + step, lang);
  const std::vector<text::BookInfo>& books = text::allBooks();
  const std::set<int>& present = library.booksOf(id);
  auto at = std::find_if(books.begin(), books.end(),
                         [&](const text::BookInfo& b) { return b.id == book; });
  // Walks the catalogue in the direction of `step`, passing over books the translation lacks. A
  // book that is not in the catalogue starts at the end and gives null.
  while (at != books.end()) {
    // Tested before moving, because stepping back from the first element is undefined. Going
    // forward, reaching the end makes the `continue` below finish the loop.
    if (step < 0 && at == books.begin()) break;
    at += step;
    if (at == books.end() || present.count(at->id) == 0) continue;
    // Going forward enters a book at chapter 1, going back at its last chapter, so previous and
    // next undo each other at a book's edge.
    return chapterLink(at->id, step > 0 ? 1 : library.chapterCountOf(id, at->id), lang);
  }
  return nullptr;
}

// Up to seven chapters around the current one; none for one-chapter books.
json nearbyChapters(int book, int chapter, int chapterCount, const std::string& lang) {
  json list = json::array();
  if (chapterCount <= 1) return list;
  // Three chapters on each side, shifted to keep seven near the end. In a book of 16, chapter 10
  // gives 7 to 13 and chapter 15 gives min(12, 10) = 10, so 10 to 16. In a book of 5 the value is
  // negative and the outer max lifts it to 1, giving 1 to 5.
  const int first = std::max(1, std::min(chapter - 3, chapterCount - 6));
  for (int c = first; c <= std::min(first + 6, chapterCount); ++c)
    list.push_back({{"chapter", c}, {"ref", chapterLink(book, c, lang)["ref"]}});
  return list;
}

// The selected verses of a passageReference / selectionText request: sorted, without
// duplicates, each checked with the book and chapter.
std::vector<int> selectedVerses(const json& request) {
  // Reading a missing key of a const json with [] is undefined, so an absent book or chapter is
  // passed to the check as null instead.
  const json none;
  const json& book = request.contains("book") ? request["book"] : none;
  const json& chapter = request.contains("chapter") ? request["chapter"] : none;
  const auto it = request.find("verses");
  // Missing, null and empty all mean the whole chapter. Verse 1 stands in for the check, so that
  // book and chapter are still validated.
  if (it == request.end() || it->is_null() || (it->is_array() && it->empty())) {
    text::validateVerseLocation(book, chapter, json(1));
    return {};
  }
  // Bad selections are raised, not returned as an envelope; both callers let the exception
  // through.
  if (!it->is_array()) throw std::range_error("Versículo inválido: " + it->dump());
  std::vector<int> verses;
  for (const json& verse : *it) {
    // Must come before the conversion below, which expects a number.
    text::validateVerseLocation(book, chapter, verse);
    verses.push_back(verse.get<int>());
  }
  // unique only drops neighbours that are equal, so the sort has to come first. selectionForm also
  // needs this order to find runs of verses.
  std::sort(verses.begin(), verses.end());
  verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
  return verses;
}

// "Romanos 8", "Romanos 8:3" or "Romanos 8:1-2, 4".
std::string selectionForm(int book, int chapter, const std::vector<int>& verses,
                          const std::string& lang) {
  if (verses.empty()) return text::formatReference({book, chapter, {}, {}}, lang);
  std::string out;
  // Each turn takes one run of consecutive verses. For 1, 2, 4 the first run ends at index 1 and
  // is formatted with book and chapter as 1-2; the next starts at index 2 and adds ", 4". The
  // verses must be sorted and without duplicates.
  for (std::size_t i = 0; i < verses.size();) {
    std::size_t j = i;
    while (j + 1 < verses.size() && verses[j + 1] == verses[j] + 1) ++j;
    if (i == 0)
      out = text::formatReference({book, chapter, verses[i], verses[j]}, lang);
    else
      out += ", " + (i == j ? std::to_string(verses[i])
                            : std::to_string(verses[i]) + "-" + std::to_string(verses[j]));
    i = j + 1;
  }
  return out;
}

// The one verse the verse tools ask about. Only the verse is checked (an integer of at least
// 1); a book outside the catalogue fails when the title is formatted.
struct VerseRequest {
  // Zero when the request has no usable book; the same goes for the chapter.
  int book = 0;
  int chapter = 0;
  int verse = 0;
  std::string lang;
  std::string title;  // display form of the verse
};

// An empty result means a bad verse, which the callers turn into the badVerse envelope.
std::optional<VerseRequest> verseRequest(const json& request) {
  const auto verse = intField(request, "verse");
  if (!verse || *verse < 1) return std::nullopt;
  VerseRequest r{intField(request, "book").value_or(0),
                 intField(request, "chapter").value_or(0),
                 *verse,
                 uiLanguage(request),
                 {}};
  r.title = displayForm({r.book, r.chapter, r.verse, r.verse}, r.lang);
  return r;
}

json badVerse() { return failureEnvelope("bad-reference", "Versículo inválido."); }

// Sort key for the versions of a verse: Portuguese, English, Italian, then all other languages
// together.
int languageGroup(const std::string& lang) {
  if (lang == "pt") return 0;
  if (lang == "en") return 1;
  if (lang == "it") return 2;
  return 3;
}

}  // namespace

// The checks run from the library to the reference, the book, the chapter and the verses, and each
// returns its own message. Notes, marks and ink are read only after the text has been found, so a
// failed request does not touch them.
json getPassage(StudyData& data, const json& request) {
  if (data.empty()) return noPacksEnvelope(data);
  if (!hasBible(data)) return failureEnvelope("no-data", kNoBibleMessage);
  BibleLibrary& library = *data.bible;
  const std::string lang = uiLanguage(request);

  const std::string typed = stringField(request, "ref").value_or("");
  const auto ref = text::parseReference(typed, {lang});
  if (!ref)
    return failureEnvelope("bad-reference",
                           "Não entendi a referência “" + typed +
                               "”. Tente, por exemplo, “Romanos 8:1-4” ou “Jo 3:16”.");
  const text::BookInfo& book = text::bookInfo(ref->book);
  const std::string bookName(book.name(lang));
  // A reference to a book alone opens its first chapter.
  const int chapter = ref->chapter.value_or(1);

  const std::vector<TranslationInfo> candidates = translationsWithBook(library, book.id);
  if (candidates.empty())
    return failureEnvelope("not-found", "Nenhuma versão instalada contém " + bookName + ".");

  // Dereferenced without a test: this relies on the candidates check above, since a version can be
  // resolved only when some translation has the book. The requested version is a preference, so
  // the main column may be another one.
  const std::string main =
      *resolveVersionForBook(library, book.id, stringField(request, "version"));
  const std::vector<std::string> parallels = parallelIds(request, candidates, main);
  const std::optional<std::string> original =
      originalId(book.testament, candidates, main, parallels);

  // Chapter and verse counts come from the main version and set the limits for every column, as
  // versions may number differently.
  const int chapterCount = library.chapterCountOf(main, book.id);
  if (chapter > chapterCount)
    return failureEnvelope("not-found", bookName + " tem " + std::to_string(chapterCount) +
                                            " capítulo" + plural(chapterCount) + ".");
  const int verseCount = library.getVerseCount(main, book.id, chapter);
  std::optional<int> verseStart = ref->verseStart;
  std::optional<int> verseEnd = ref->verseEnd;
  // A start past the end of the chapter fails, but an end past it is only cut back. In a chapter
  // of 39 verses, 45 is refused while 38-50 shows 38-39.
  if (verseStart && *verseStart > verseCount)
    return failureEnvelope("not-found", bookName + " " + std::to_string(chapter) + " tem " +
                                            std::to_string(verseCount) + " versículos.");
  if (verseEnd) verseEnd = std::min(*verseEnd, verseCount);

  // The same ids, main first, serve the text query and the `misaligned` check in the answer, so
  // both speak of the columns shown.
  std::vector<std::string> ids{main};
  ids.insert(ids.end(), parallels.begin(), parallels.end());
  if (original) ids.push_back(*original);
  const std::vector<ParallelRow> texts =
      library.getParallel(ids, book.id, chapter, verseStart, verseEnd);
  if (texts.empty())
    return failureEnvelope("not-found", "Não há texto para " + bookName + " " +
                                            std::to_string(chapter) + " nesta versão.");

  // Notes of the chapter: counted on every verse they cover, listed when they overlap the range.
  const std::vector<Note> chapterNotes =
      data.notes ? data.notes->forChapter(book.id, chapter) : std::vector<Note>{};
  // Counts are per verse: a note on verses 3 to 5 adds one to each of the three, and a second note
  // on verse 4 makes that verse 2.
  std::map<int, int> noteCount;
  json notes = json::array();
  for (const Note& note : chapterNotes) {
    for (auto v = note.verseStart; v <= note.verseEnd; ++v) ++noteCount[static_cast<int>(v)];
    // Two ranges overlap when each starts no later than the other ends. For verses 4-8 a note on
    // 2-4 is listed and one on 9-10 is not. `verseEnd` is read only when there is a start, so the
    // parsed reference must carry both or neither.
    if (!verseStart || (note.verseStart <= *verseEnd && note.verseEnd >= *verseStart)) {
      json listed = note;
      listed["preview"] = notePreview(note);
      notes.push_back(std::move(listed));
    }
  }

  json rows = json::array();
  for (const ParallelRow& row : texts) {
    json rowTexts = json::object();
    // A version without this verse keeps its key with a null value, so a row can be read by every
    // column's id.
    for (const auto& [id, text] : row.texts) rowTexts[id] = text ? json(*text) : json(nullptr);
    const auto count = noteCount.find(row.verse);
    rows.push_back({{"verse", row.verse},
                    {"texts", std::move(rowTexts)},
                    {"noteCount", count == noteCount.end() ? 0 : count->second}});
  }

  json columns = json::array();
  columns.push_back(column(library, main, "main"));
  for (const std::string& id : parallels) columns.push_back(column(library, id, "parallel"));
  if (original) columns.push_back(column(library, *original, "original"));

  // Built from the cut-back range, so the title and reference name the verses shown: 38-50 in a
  // chapter of 39 is titled 38-39.
  const text::PassageRef shown{book.id, chapter, verseStart, verseEnd};
  // Without verses in the reference, `verseStart` and `verseEnd` are null, while `citedBy`
  // searches from verse 1 to the last. Books, previous and next follow the main version, so moving
  // on stays within what it contains.
  json view{
      {"ok", true},
      {"book", book.id},
      {"chapter", chapter},
      {"verseStart", verseStart ? json(*verseStart) : json(nullptr)},
      {"verseEnd", verseEnd ? json(*verseEnd) : json(nullptr)},
      {"title", displayForm(shown, lang)},
      {"bookName", bookName},
      {"testament", book.testament},
      {"chapterCount", chapterCount},
      {"verseCount", verseCount},
      {"columns", std::move(columns)},
      {"rows", std::move(rows)},
      {"notes", std::move(notes)},
      {"citedBy", getPassageBacklinks(data, book.id, chapter, verseStart.value_or(1),
                                      verseEnd.value_or(verseCount), lang)},
      {"misaligned", library.misalignedIn(ids, book.id, chapter)},
      {"available", descriptors(candidates)},
      {"books", bookList(library, main, lang)},
      {"reference", text::formatReference(shown, lang)},
      {"previous", neighbour(library, main, book.id, chapter, -1, lang)},
      {"next", neighbour(library, main, book.id, chapter, 1, lang)},
      {"nearby", nearbyChapters(book.id, chapter, chapterCount, lang)},
      {"library",
       {{"translations", library.listTranslations().size()},
        {"languages", library.listLanguages().size()}}},
  };
  // These lists cover the whole chapter even when only some verses are shown. Text marks are read
  // for the main version as well as the chapter, marks and ink for the chapter alone. A store that
  // is not open gives an empty array, so the fields are present either way.
  view["marks"] = data.marks ? json(data.marks->forChapter(book.id, chapter)) : json::array();
  view["textMarks"] =
      data.textMarks ? json(data.textMarks->forChapter(book.id, chapter, main)) : json::array();
  view["ink"] = data.ink ? json(data.ink->forChapter(book.id, chapter)) : json::array();
  view["recent"] =
      data.notes ? json(noteCards(data.notes->recent(kRecentNotes), lang)) : json::array();
  return view;
}

namespace {

// The versions that hold a chapter's book, in the order the verse tools list them, each with
// whether its numbering differs from the standard one in that chapter: the same for every verse
// of the chapter, so a chapter's verses read it once.
struct ChapterVersions {
  int book = 0;
  int chapter = 0;
  std::vector<std::pair<TranslationInfo, bool>> versions;  // info, misaligned
};

// Without a Bible the list stays empty, and verseVersions then answers not-found.
ChapterVersions chapterVersions(StudyData& data, int book, int chapter) {
  ChapterVersions out{book, chapter, {}};
  if (!data.bible) return out;
  for (TranslationInfo& info : translationsWithBook(*data.bible, book)) {
    // Asked for one version at a time, so the answer belongs to that version alone. It must be
    // read before `info` is moved into the list below.
    const bool misaligned = !data.bible->misalignedIn({info.id}, book, chapter).empty();
    out.versions.emplace_back(std::move(info), misaligned);
  }
  // The sort is stable, so versions of the same language group keep their library order.
  std::stable_sort(out.versions.begin(), out.versions.end(), [](const auto& a, const auto& b) {
    return languageGroup(a.first.lang) < languageGroup(b.first.lang);
  });
  return out;
}

// One verse of `chapter` in each of its versions that has it.
json verseVersions(StudyData& data, const ChapterVersions& chapter, int verse,
                   const std::string& title) {
  json versions = json::array();
  for (const auto& [info, misaligned] : chapter.versions) {
    const auto verses = data.bible->getVerses(info.id, chapter.book, chapter.chapter, verse, verse);
    // A version may have the book but not this verse; it is left out rather than shown empty.
    if (verses.empty()) continue;
    json entry = versionDescriptor(info);
    entry["text"] = joinVerseTexts(verses);
    entry["misaligned"] = misaligned;
    versions.push_back(std::move(entry));
  }
  // Also the answer when no installed version has the book, as the loop then has nothing to read.
  if (versions.empty()) return failureEnvelope("not-found", "Nenhuma versão tem " + title + ".");
  return json{{"ok", true}, {"title", title}, {"versions", std::move(versions)}};
}

}  // namespace

json getVerseVersions(StudyData& data, const json& request) {
  if (data.empty()) return noPacksEnvelope(data);
  const auto asked = verseRequest(request);
  if (!asked) return badVerse();
  return verseVersions(data, chapterVersions(data, asked->book, asked->chapter), asked->verse,
                       asked->title);
}

json getManyVerseVersions(StudyData& data, const json& requests) {
  json out = json::array();
  // Holds only the last chapter used, so requests benefit when those of one chapter stand
  // together: chapters A, A, B, A are loaded three times, not twice.
  std::optional<ChapterVersions> chapter;
  for (const json& request : requests) {
    // With no packs or a bad verse the request goes through the single call, which builds the same
    // failure envelope. Each request thus adds exactly one answer, at its own position, and one
    // failure does not stop the rest.
    const auto asked = data.empty() ? std::nullopt : verseRequest(request);
    if (!asked) {
      out.push_back(getVerseVersions(data, request));
      continue;
    }
    if (!chapter || chapter->book != asked->book || chapter->chapter != asked->chapter)
      chapter = chapterVersions(data, asked->book, asked->chapter);
    out.push_back(verseVersions(data, *chapter, asked->verse, asked->title));
  }
  return out;
}

json getCrossReferences(StudyData& data, const json& request) {
  if (data.empty()) return noPacksEnvelope(data);
  const auto asked = verseRequest(request);
  if (!asked) return badVerse();
  const auto& [book, chapter, verse, lang, title] = *asked;

  // The version supplies only the texts of the targets; the cross-references themselves are looked
  // up by book, chapter and verse. Having no Bible and having no version with the book give the
  // same failure.
  const std::optional<std::string> version =
      data.bible ? resolveVersionForBook(*data.bible, book, stringField(request, "version"))
                 : std::nullopt;
  if (!version)
    return failureEnvelope("not-found", "Nenhuma versão instalada contém " + title + ".");
  BibleLibrary& library = *data.bible;

  const int limit = limitField(request, "limit", kDefaultCrossReferences);
  // The version has the asked book but may lack a target's. Such a target is still listed, with
  // its reference and votes and an empty text.
  const std::set<int>& books = library.booksOf(*version);
  json items = json::array();
  for (const CrossReference& x : library.getCrossReferences(book, chapter, verse, limit)) {
    const text::PassageRef target{x.book, x.chapter, x.verseStart, x.verseEnd};
    const std::string plain = text::formatReference(target, lang);
    const std::string text = books.count(x.book) > 0
                                 ? clipAtWord(verseRangeText(library, *version, x.book, x.chapter,
                                                             x.verseStart, x.verseEnd),
                                              kCrossReferenceTextLimit)
                                 : std::string();
    items.push_back({{"book", x.book},
                     {"chapter", x.chapter},
                     {"verseStart", x.verseStart},
                     {"verseEnd", x.verseEnd},
                     {"votes", x.votes},
                     {"ref", plain},
                     {"title", text::displayReference(plain)},
                     {"text", text}});
  }
  return json{{"ok", true}, {"title", title}, {"versionId", *version}, {"items", std::move(items)}};
}

json passageReference(const json& request) {
  // Must run first: it raises on a missing or invalid book or chapter, so the conversions below
  // work on checked values. No packs are needed for this call.
  const std::vector<int> verses = selectedVerses(request);
  const std::string ref = selectionForm(
      request.at("book").get<int>(), request.at("chapter").get<int>(), verses, uiLanguage(request));
  return {{"ref", ref}, {"title", text::displayReference(ref)}};
}

json selectionText(StudyData& data, const json& request) {
  if (data.empty()) return noPacksEnvelope(data);
  if (!hasBible(data)) return failureEnvelope("no-data", kNoBibleMessage);
  // As in passageReference, this validates book and chapter before they are converted below, and
  // raises instead of returning an envelope.
  const std::vector<int> verses = selectedVerses(request);
  const int book = request.at("book").get<int>();
  const int chapter = request.at("chapter").get<int>();
  const std::string reference = selectionForm(book, chapter, verses, uiLanguage(request));
  const std::optional<std::string> version =
      resolveVersionForBook(*data.bible, book, stringField(request, "version"));
  if (!version)
    return failureEnvelope("not-found", "Nenhuma versão instalada contém " + reference + ".");

  std::string body;
  for (const int verse : verses) {
    const std::string whole = verseRangeText(*data.bible, *version, book, chapter, verse, verse);
    // Spaces at the ends of a verse are trimmed so that the single space added between verses is
    // the only one.
    const std::string verseText(text::trimSpaces(whole));
    if (!body.empty()) body += ' ';
    // Verse numbers are written only when several verses are quoted: verse 16 alone gives its bare
    // text, while 16 and 17 give "16 ... 17 ...".
    body += verses.size() == 1 ? verseText : std::to_string(verse) + " " + verseText;
  }
  // The version goes with the words: some licences (the Bíblia Livre's CC BY) ask to be named.
  const TranslationInfo& info = data.bible->translation(*version);
  // Falls back to the full name, so the quotation does not end in empty brackets when the pack has
  // no abbreviation.
  const std::string abbreviation = info.abbreviation.empty() ? info.name : info.abbreviation;
  return {{"ok", true},
          {"reference", reference},
          {"version", abbreviation},
          {"text", "“" + body + "” — " + reference + " (" + abbreviation + ")"}};
}

}  // namespace kalamo::data
