#pragma once
// Pen strokes and stickers drawn over verses (table ink_strokes). Writes are validated before
// the database is touched; removals are tombstones (deleted_at = updated_at) that sync carries.

#include <cstdint>
#include <string>
#include <vector>

#include "data/clock.h"
#include "data/db/database_client.h"
#include "data/ids.h"
#include "data/repos/ink_stroke.h"

namespace kalamo::data {

class InkRepo {
 public:
  explicit InkRepo(DatabaseClient& db, Clock clock = systemClock(),
                   IdGenerator newId = uuidGenerator());

  // Inserts the stroke, or overwrites every column of the row with its id (live or deleted) and
  // revives it. Returns the input with its id (made when the input has none).
  InkStroke set(const InkStroke& stroke);
  // True when a live stroke was removed.
  bool remove(const std::string& id);
  bool delete_(const std::string& id) { return remove(id); }
  // Removes every live stroke of the verse; returns how many.
  std::int64_t clearVerse(std::int64_t book, std::int64_t chapter, std::int64_t verse);
  // Live strokes of the chapter, by verse, then updated_at, then id.
  std::vector<InkStroke> forChapter(std::int64_t book, std::int64_t chapter);
  // The number of live strokes of every chapter that has any.
  struct ChapterStrokes {
    std::int64_t book = 0;
    std::int64_t chapter = 0;
    std::int64_t strokes = 0;
  };
  std::vector<ChapterStrokes> strokesByChapter();

 private:
  DatabaseClient& db_;
  Clock clock_;
  IdGenerator newId_;
};

}  // namespace kalamo::data
