/*
 * Passes note writes on to the store, and builds the JSON for the notes page and for a note's
 * earlier bodies. A list request is validated while it is read from JSON, then turned into a
 * filter that the store uses both to fetch the page and to count the matches, so rows and total
 * agree on what is let through. A search becomes two things in that filter: text for the index,
 * and the chapters whose names match it.
 */
#include "data/services/notes.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <utility>

#include "data/repos/ink_repo.h"
#include "data/repos/notes_repo.h"
#include "data/services/note_card.h"
#include "data/validation_error.h"
#include "data/whole_number.h"
#include "text/books.h"
#include "text/normalize.h"
#include "text/reference.h"

namespace kalamo::data {

Note createNote(StudyData& data, const NoteInput& input) {
  data.needPacks();
  return data.notes->create(input);
}

Note updateNote(StudyData& data, const std::string& id, const NotePatch& patch) {
  data.needPacks();
  return data.notes->update(id, patch);
}

bool deleteNote(StudyData& data, const std::string& id) {
  data.needPacks();
  return data.notes->remove(id);
}

namespace {

// The text trimmed of spaces, tabs and line breaks.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // find_last_not_of gives the position of the last kept character, hence the + 1.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The chapters whose name, "<book> <chapter>" folded, holds `needle` (folded).
std::vector<NoteFilter::Chapters> chaptersNamed(const std::string& needle) {
  // A book can be listed twice: for the needle "1", a book with a 1 in its name gets a whole-book
  // entry here and a digits entry from the last loop.
  std::vector<NoteFilter::Chapters> out;
  for (const text::BookInfo& book : text::allBooks()) {
    // The added space is the one between book and number. For "romanos 8" the head "romanos " ends
    // the name and "8" is left as digits.
    const std::string name = text::normalizeText(book.name("pt")) + " ";
    if (name.find(needle) != std::string::npos) {
      // The whole needle lies within the name, so no digits narrow the chapters.
      out.push_back({book.id, {}, false});
      continue;
    }
    // The needle reaching into the chapter's number: the end of the name, then digits.
    for (std::size_t cut = 1; cut < needle.size(); ++cut) {
      const std::string_view head = std::string_view(needle).substr(0, cut);
      const std::string_view digits = std::string_view(needle).substr(cut);
      if (std::string_view(name).ends_with(head) && allDigits(digits)) {
        out.push_back({book.id, std::string(digits), false});
        break;
      }
    }
  }
  // Digits alone occur in the number of any book's chapter.
  if (allDigits(needle))
    for (const text::BookInfo& book : text::allBooks()) out.push_back({book.id, needle, true});
  return out;
}

NoteFilter filterOf(const NotesQuery& query) {
  NoteFilter filter;
  // Any other value falls to `all`. from_json refuses unknown kinds, but a query filled in by code
  // comes here unchecked.
  filter.kind = query.kind == "notes"     ? NoteFilter::Kind::notes
                : query.kind == "sermons" ? NoteFilter::Kind::sermons
                                          : NoteFilter::Kind::all;
  filter.book = query.book;
  const std::string_view search = trimmed(query.search);
  // A search of white space alone leaves `indexed` and `chapters` unset, as if no search had been
  // given.
  if (search.empty()) return filter;
  filter.indexed = noteSearchText(search);
  filter.chapters = chaptersNamed(text::normalizeText(search));
  return filter;
}

}  // namespace

void from_json(const nlohmann::json& j, NotesQuery& query) {
  if (!j.is_object()) throw ValidationError("Consulta de notas inválida: " + j.dump());
  // Here and below, an absent or null key leaves the field as it was, which is the default for a
  // fresh query.
  if (const auto it = j.find("offset"); it != j.end() && !it->is_null()) {
    const auto offset = wholeNumber(*it);
    if (!offset || *offset < 0) throw ValidationError("Posição inválida na lista: " + it->dump());
    query.offset = *offset;
  }
  if (const auto it = j.find("kind"); it != j.end() && !it->is_null()) {
    if (!it->is_string() || (*it != "all" && *it != "notes" && *it != "sermons"))
      throw ValidationError("Tipo de lista inválido: " + it->dump());
    query.kind = it->get<std::string>();
  }
  if (const auto it = j.find("book"); it != j.end() && !it->is_null()) {
    const auto book = wholeNumber(*it);
    if (!book || *book < 1) throw ValidationError("Livro inválido na lista: " + it->dump());
    query.book = *book;
  }
  if (const auto it = j.find("search"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) throw ValidationError("Busca inválida: " + it->dump());
    query.search = it->get<std::string>();
  }
}

nlohmann::json listNotes(StudyData& data, std::optional<std::int64_t> limit,
                         const NotesQuery& query) {
  data.needPacks();
  const NoteFilter filter = filterOf(query);
  // SQLite reads a negative limit as none.
  std::vector<Note> notes = data.notes->page(filter, limit.value_or(-1), query.offset);
  // Built from the rows of this page, not from everything the filter lets through, so the ink
  // entries change with limit and offset. As a set it holds a chapter once however many notes it
  // has.
  std::set<std::pair<std::int64_t, std::int64_t>> shown;
  for (const Note& n : notes) shown.emplace(n.book, n.chapter);
  nlohmann::json ink = nlohmann::json::array();
  for (const InkRepo::ChapterStrokes& c : data.ink->strokesByChapter())
    if (shown.contains({c.book, c.chapter}))
      ink.push_back({{"book", c.book}, {"chapter", c.chapter}, {"strokes", c.strokes}});
  const std::int64_t allNotes = data.notes->countLive();
  // `chapters` needs no test of its own, since filterOf sets it only together with `indexed`.
  // Without a filter the total is the live count already fetched, which saves a second query.
  const bool filtered = filter.indexed || filter.book || filter.kind != NoteFilter::Kind::all;
  nlohmann::json rows = nlohmann::json::array();
  for (const Note& n : notes) {
    const NoteCard card = noteCard(n);
    // The row starts as the note's own JSON; the keys set below are added to it and would replace
    // any of the same name.
    nlohmann::json row = n;
    row["preview"] = card.preview;
    row["title"] = card.title;
    row["text"] = notePlainText(n.body);
    // Without verses the reference names the chapter alone, while the card's title carries the
    // verses too.
    row["ref"] = text::formatReference(
        {static_cast<int>(n.book), static_cast<int>(n.chapter), std::nullopt, std::nullopt});
    rows.push_back(std::move(row));
  }
  return {{"notes", std::move(rows)},
          {"total", filtered ? data.notes->count(filter) : allNotes},
          {"allNotes", allNotes},
          {"ink", std::move(ink)}};
}

nlohmann::json getNoteRevisions(StudyData& data, const std::string& noteId) {
  nlohmann::json out = nlohmann::json::array();
  // The empty state gives an empty list here, where the other functions call needPacks.
  if (data.empty()) return out;
  for (const NoteRevision& r : data.notes->revisions(noteId)) {
    nlohmann::json row = r;
    row["text"] = notePlainText(r.body);
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace kalamo::data
