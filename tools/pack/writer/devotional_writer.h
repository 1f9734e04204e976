#pragma once
// Writes a devotional pack: the `readings` table, one row per reading (morning or evening of a
// calendar day, in one language).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pack/writer/pack_database.h"
#include "pack/writer/resource_info.h"

namespace kalamo::pack {

struct DevotionalReading {
  int month = 0;
  int day = 0;
  std::string lang = "en";
  std::string period;  // morning or evening
  std::optional<int> book;
  std::optional<int> chapter;
  std::optional<int> verseStart;  // empty for a whole chapter
  std::optional<int> verseEnd;
  std::string epigraph;
  std::vector<std::string> paragraphs;
  std::vector<int> verseIndexes;  // indexes into paragraphs of the Scripture quotations
};

// A day of the calendar, 29 February included.
bool isCalendarDay(int month, int day);

class DevotionalWriter {
 public:
  // `info.extra` should carry `author` and `languages` (comma-separated language codes).
  DevotionalWriter(std::filesystem::path target, const ResourceInfo& info);

  // Rows get ids 1, 2, ... in the order added. Throws std::invalid_argument for an impossible
  // day, an unknown period or a verse index outside the paragraphs.
  void addReading(const DevotionalReading& reading);
  void finish();

 private:
  PackDatabase db_;
  std::optional<Statement> insert_;
  std::int64_t nextId_ = 1;
};

}  // namespace kalamo::pack
