/*
 * Checks devotional readings and writes them one by one into a SQLite pack. The table is created
 * before the insert is prepared, addReading validates a reading in full before it writes the row,
 * and finish() adds the index by day and language and commits. The insert is discarded at that
 * point, so finish() must come last.
 */
#include "pack/writer/devotional_writer.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace kalamo::pack {

namespace {
PackDatabase createReadingsTable(std::filesystem::path target, const ResourceInfo& info) {
  PackDatabase db(std::move(target));
  writeResourceTable(db, "devotional", info);
  db.exec(
      "CREATE TABLE readings (id INTEGER PRIMARY KEY, month INTEGER NOT NULL, "
      "day INTEGER NOT NULL, lang TEXT NOT NULL, period TEXT NOT NULL, book INTEGER, "
      "chapter INTEGER, verse_start INTEGER, verse_end INTEGER, epigraph TEXT NOT NULL, "
      "paragraphs TEXT NOT NULL, verses TEXT NOT NULL)");
  return db;
}

constexpr int kDaysInMonth[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
}  // namespace

// The month is tested first because it picks the array element; month 13 never reaches the lookup.
// Day 29 of month 2 passes in any year, as no year is given, and day 30 fails.
bool isCalendarDay(int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= kDaysInMonth[month - 1];
}

DevotionalWriter::DevotionalWriter(std::filesystem::path target, const ResourceInfo& info)
    : db_(createReadingsTable(std::move(target), info)),
      insert_(db_.prepare(
          "INSERT INTO readings VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")) {}

void DevotionalWriter::addReading(const DevotionalReading& r) {
  if (!isCalendarDay(r.month, r.day))
    throw std::invalid_argument("Data inválida: " + std::to_string(r.month) + "/" +
                                std::to_string(r.day));
  if (r.period != "morning" && r.period != "evening")
    throw std::invalid_argument("Período inválido: " + r.period);
  // With 3 paragraphs the valid indexes are 0 to 2. The test for a negative value must precede the
  // cast, which would turn it into a huge unsigned number.
  for (int index : r.verseIndexes)
    if (index < 0 || static_cast<std::size_t>(index) >= r.paragraphs.size())
      throw std::invalid_argument("Índice de citação fora dos parágrafos: " +
                                  std::to_string(index));
  // Both lists are stored as JSON arrays, "[]" when empty. The id advances only here, so a reading
  // refused by the checks above leaves no gap in the numbering.
  insert_->run(nextId_++, r.month, r.day, r.lang, r.period, r.book, r.chapter, r.verseStart,
               r.verseEnd, r.epigraph, nlohmann::json(r.paragraphs).dump(),
               nlohmann::json(r.verseIndexes).dump());
}

void DevotionalWriter::finish() {
  db_.exec("CREATE INDEX readings_day ON readings (month, day, lang)");
  insert_.reset();
  db_.commit();
}

}  // namespace kalamo::pack
