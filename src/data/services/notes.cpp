#include "data/services/notes.h"

#include <nlohmann/json.hpp>

#include "data/repos/ink_repo.h"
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

nlohmann::json listNotes(StudyData& data, std::optional<std::int64_t> limit) {
  data.needPacks();
  nlohmann::json ink = nlohmann::json::array();
  for (const InkRepo::ChapterStrokes& c : data.ink->strokesByChapter())
    ink.push_back({{"book", c.book}, {"chapter", c.chapter}, {"strokes", c.strokes}});
  // SQLite reads a negative limit as none.
  return {{"notes", data.notes->recent(limit.value_or(-1))},
          {"total", data.notes->countLive()},
          {"ink", std::move(ink)}};
}

std::vector<NoteRevision> getNoteRevisions(StudyData& data, const std::string& noteId) {
  if (data.empty()) return {};
  return data.notes->revisions(noteId);
}

}  // namespace kalamo::data
