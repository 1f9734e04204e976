#include "data/services/ask.h"

#include <algorithm>
#include <set>
#include <vector>

#include "data/packs/bible_library.h"
#include "data/packs/library_lookups.h"
#include "data/packs/translation_lists.h"
#include "data/repos/notes_repo.h"
#include "data/services/links.h"
#include "text/ask_question.h"
#include "text/books.h"
#include "text/clip_text.h"
#include "text/note_links.h"
#include "text/reference.h"
#include "text/reference_scan.h"
#include "text/search_query.h"
#include "text/snippet.h"
#include "text/spaces.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxNamedPassages = 3;
constexpr int kMaxPassageVerses = 12;
constexpr int kPassageClip = 1500;
constexpr int kSourceClip = 700;

// The numbered, de-duplicated list of sources.
class Sources {
 public:
  // `identity` tells two sources apart; a source seen before is not added again.
  void add(const std::string& identity, const char* kind, std::string ref, std::string title,
           std::string text) {
    if (!seen_.insert(identity).second) return;
    list_.push_back(json{{"n", list_.size() + 1},
                         {"kind", kind},
                         {"ref", std::move(ref)},
                         {"title", std::move(title)},
                         {"text", std::move(text)}});
  }
  // Kind, reference and title identify passages and verses.
  void add(const char* kind, const std::string& ref, const std::string& title, std::string text) {
    add(std::string(kind) + ":" + ref + ":" + title, kind, ref, title, std::move(text));
  }
  const json& list() const { return list_; }

 private:
  std::set<std::string> seen_;
  json list_ = json::array();
};

std::string verseRef(int book, int chapter, int first, int last, std::string_view ui) {
  return text::formatReference(text::PassageRef{book, chapter, first, last}, ui);
}

// Reads a passage named in the question; returns the translation used, if any.
std::optional<std::string> addNamedPassage(StudyData& data, const text::PassageRef& ref,
                                           const AskRequest& request, Sources& sources) {
  const auto id = resolveVersionForBook(*data.bible, ref.book, request.version);
  if (!id) return std::nullopt;
  const int first = ref.verseStart.value_or(1);
  const int last = std::min(ref.verseStart ? ref.verseEnd.value_or(first) : kMaxPassageVerses,
                            first + kMaxPassageVerses - 1);
  std::vector<std::pair<int, std::string>> verses;
  for (const ParallelRow& row : data.bible->getParallel({*id}, ref.book, *ref.chapter, first, last))
    if (const auto& t = row.texts.at(*id)) verses.emplace_back(row.verse, *t);
  if (verses.empty()) return id;
  std::string text;
  for (const auto& [number, verse] : verses)
    text += (text.empty() ? "" : " ") + std::to_string(number) + " " + verse;
  const std::string title =
      verseRef(ref.book, *ref.chapter, verses.front().first, verses.back().first, request.ui);
  sources.add("passage", title, title, text::clipText(text, kPassageClip));
  return id;
}

// The translation to search when no passage chose one: the requested one, else the default
// preference order, else the first installed.
std::optional<std::string> searchTranslation(BibleLibrary& bible,
                                             const std::optional<std::string>& requested) {
  if (requested && bible.has(*requested)) return requested;
  for (std::string_view id : kDefaultPreferenceOrder)
    if (bible.has(std::string(id))) return std::string(id);
  const auto all = bible.listTranslations();
  if (all.empty()) return std::nullopt;
  return all.front().id;
}

void addVerseHits(StudyData& data, const std::string& translationId, const std::string& query,
                  int limit, const std::string& ui, Sources& sources) {
  LibrarySearchOptions options;
  options.translationId = translationId;
  options.match = MatchMode::Any;
  options.limit = limit;
  for (const SearchHit& hit : data.bible->search(query, options)) {
    const Verse& v = hit.verse;
    const std::string ref = verseRef(v.book, v.chapter, v.verse, v.verse, ui);
    sources.add("verse", ref, ref, text::clipText(v.text, kSourceClip));
  }
}

void addNoteHits(StudyData& data, const std::string& query, int limit, const std::string& ui,
                 Sources& sources) {
  for (const NoteHit& hit : data.notes->search(query, limit, SearchMatch::any)) {
    std::string body(text::trimSpaces(hit.note.body));
    if (body.empty()) {
      for (const text::SnippetSegment& s : text::splitSnippet(hit.snippet)) body += s.text;
    }
    const std::string ref = notePassageRef(hit.note, ui);
    const std::string plain = text::replaceCitations(body, text::CitationText::labelOrTarget);
    // Two notes on one passage share kind, reference and title: the note id tells them apart.
    sources.add("note:" + hit.note.id, "note", ref, "Sua nota em " + ref,
                text::clipText(plain, kSourceClip));
  }
}

// The question with each found reference replaced by a space, so that only its other words are
// searched. The references come in the order of the text, so one pass from left to right does it
// (looking each up from the start again, and moving the tail at every replacement, took time in
// the number of references times the length of a long pasted text).
std::string withoutReferences(const std::string& question,
                              const std::vector<text::FoundReference>& found) {
  std::string rest;
  std::size_t from = 0;
  for (const text::FoundReference& f : found) {
    const std::size_t at = question.find(f.text, from);
    if (at == std::string::npos) continue;
    rest.append(question, from, at - from).push_back(' ');
    from = at + f.text.size();
  }
  return rest.append(question, from);
}

}  // namespace

json gatherSources(StudyData& data, const AskRequest& request, const SourceLimits& limits) {
  const std::string_view question = text::trimSpaces(request.question);
  Sources sources;
  std::optional<std::string> versionId;

  // Only the part a search reads is scanned for the passages it names (see kMaxQueryBytes).
  const std::string asked(text::queryPrefix(question));
  const auto found = text::findReferencesInText(asked, request.ui);
  if (data.bible) {
    for (std::size_t i = 0; i < found.size() && i < kMaxNamedPassages; ++i) {
      const auto used = addNamedPassage(data, found[i].ref, request, sources);
      if (!versionId) versionId = used;
    }
  }
  const std::string searchText = text::searchedText(withoutReferences(asked, found));
  if (!versionId && data.bible) versionId = searchTranslation(*data.bible, request.version);

  const auto verses = [&] {
    if (versionId) addVerseHits(data, *versionId, searchText, limits.verses, request.ui, sources);
  };
  const auto notes = [&] {
    if (data.notes) addNoteHits(data, searchText, limits.notes, request.ui, sources);
  };
  if (text::asksAboutNotes(asked)) {
    notes();
    verses();
  } else {
    verses();
    notes();
  }
  return json{{"question", std::string(question)},
              {"versionId", versionId ? json(*versionId) : json(nullptr)},
              {"sources", sources.list()}};
}

json ask(StudyData& data, std::string_view question, const std::optional<std::string>& version) {
  data.needPacks();
  json result = gatherSources(data, AskRequest{question, version});
  const bool nothing = result["sources"].empty();
  result["answer"] = nullptr;
  result["cited"] = json::array();
  result["notice"] = nothing ? kAskNothingFound : kAskLocalNotice;
  return result;
}

void generateSummary(const json&, const std::optional<std::string>&) {
  throw std::runtime_error(kSummaryUnavailable);
}

}  // namespace kalamo::data
