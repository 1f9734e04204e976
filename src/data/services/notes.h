#pragma once
// Writing the user's notes and sermon records. Raise NoPacksError in the empty state and the
// store's ValidationError for a record it refuses.

#include <string>

#include "data/repos/note.h"
#include "data/study_data.h"

namespace kalamo::data {

Note createNote(StudyData& data, const NoteInput& input);
Note updateNote(StudyData& data, const std::string& id, const NotePatch& patch);
// True when a live note was deleted.
bool deleteNote(StudyData& data, const std::string& id);

}  // namespace kalamo::data
