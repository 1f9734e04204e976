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

// The notes page's list: {notes: the live notes, newest change first, at most `limit` of them
// when given; total: the number of live notes; ink: [{book, chapter, strokes}] for every chapter
// with live ink strokes}. The page asks for its first screen, then for the rest.
nlohmann::json listNotes(StudyData& data, std::optional<std::int64_t> limit);

// The bodies of the note that merges replaced ("Versões anteriores"), newest first; restoring
// one is an ordinary updateNote.
std::vector<NoteRevision> getNoteRevisions(StudyData& data, const std::string& noteId);

}  // namespace kalamo::data
