#include "data/services/notes.h"

#include "data/repos/notes_repo.h"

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

}  // namespace kalamo::data
