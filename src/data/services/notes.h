#pragma once
// Writing the user's notes and sermon records. Raise NoPacksError in the empty state and the
// store's ValidationError for a record it refuses.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/repos/note.h"
#include "data/study_data.h"

namespace kalamo::data {

Note createNote(StudyData& data, const NoteInput& input);
Note updateNote(StudyData& data, const std::string& id, const NotePatch& patch);
// True when a live note was deleted.
bool deleteNote(StudyData& data, const std::string& id);

// What the notes page shows: from the `offset`-th, newest change first; of kind `kind` ("all",
// "notes" or "sermons"); of one `book` when given; with a `search`, the notes whose text or
// source holds it, or whose chapter's name ("Romanos 8") does, without regard to accents or case.
struct NotesQuery {
  std::int64_t offset = 0;
  std::string kind = "all";
  std::optional<std::int64_t> book;
  std::string search;
};
// Reads {offset?, kind?, book?, search?}; raises ValidationError for an offset that is not a
// whole number from 0, an unknown kind or a book that is not a whole number from 1.
void from_json(const nlohmann::json& j, NotesQuery& query);

// The notes page's list: {notes: the live notes `query` lets through, at most `limit` of them
// when given, each with its card's `title` (the passage) and `preview`, its whole `text` on one
// plain line (notePlainText) and `ref`, the reference of its chapter ("Romanos 8"); total: how many
// it lets through; allNotes: the number of live notes; ink: [{book, chapter, strokes}] for the
// chapters of these notes that have live ink strokes}. The page asks for the rows it shows as they
// come into view.
nlohmann::json listNotes(StudyData& data, std::optional<std::int64_t> limit,
                         const NotesQuery& query);

// The bodies of the note that merges replaced ("Versões anteriores"), newest first, each with
// `text`, its body as one plain line (notePlainText); restoring one is an ordinary updateNote.
nlohmann::json getNoteRevisions(StudyData& data, const std::string& noteId);

}  // namespace kalamo::data
