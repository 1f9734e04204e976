#pragma once
// Marks over a stretch of words inside one verse of one translation (table text_marks). Marking
// the same words again in the same style recolours the existing mark instead of stacking a
// second one. Writes are validated before the database is touched; removals are tombstones.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/clock.h"
#include "data/db/database_client.h"
#include "data/ids.h"
#include "data/repos/text_mark.h"

namespace kalamo::data {

class TextMarksRepo {
 public:
  explicit TextMarksRepo(DatabaseClient& db, Clock clock = systemClock(),
                         IdGenerator newId = uuidGenerator());

  // Returns the input with the id of the mark written (an id in the input is ignored).
  TextMark set(const TextMark& mark);
  // Tombstones every live mark of the verse and translation that overlaps [start, end), whole,
  // only of `style` when given. Returns how many.
  std::int64_t clearRange(std::int64_t book, std::int64_t chapter, std::int64_t verse,
                          const std::string& translationId, std::int64_t start, std::int64_t end,
                          const std::optional<std::string>& style = std::nullopt);
  // Live marks of the chapter in the translation, by verse, start, then style.
  std::vector<TextMark> forChapter(std::int64_t book, std::int64_t chapter,
                                   const std::string& translationId);

 private:
  DatabaseClient& db_;
  Clock clock_;
  IdGenerator newId_;
};

}  // namespace kalamo::data
