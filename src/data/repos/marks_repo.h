#pragma once
// Whole-verse marks (table marks, key book + chapter + verse + style). Writes are validated
// before the database is touched and stamped with the repository clock; a cleared mark stays as
// a tombstone (deleted_at = updated_at) so the removal reaches other devices, and setting the
// same verse and style again revives that row.

#include <cstdint>
#include <string>
#include <vector>

#include "data/clock.h"
#include "data/db/database_client.h"
#include "data/repos/verse_mark.h"

namespace kalamo::data {

class MarksRepo {
 public:
  explicit MarksRepo(DatabaseClient& db, Clock clock = systemClock());

  // Writes the colour for the verse and style (the stamp moves even when it is unchanged).
  VerseMark set(std::int64_t book, std::int64_t chapter, std::int64_t verse,
                const std::string& style, const std::string& color);
  VerseMark set(const VerseMark& mark) {
    return set(mark.book, mark.chapter, mark.verse, mark.style, mark.color);
  }
  // True when a live mark was removed.
  bool clear(std::int64_t book, std::int64_t chapter, std::int64_t verse, const std::string& style);
  // Live marks of the chapter, by verse, then style.
  std::vector<VerseMark> forChapter(std::int64_t book, std::int64_t chapter);

 private:
  DatabaseClient& db_;
  Clock clock_;
};

}  // namespace kalamo::data
