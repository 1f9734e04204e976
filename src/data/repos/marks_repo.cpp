/*
 * Keeps one row in marks for each verse and style, so a verse can carry several styles but one
 * colour in each. set() inserts or overwrites that row and clear() turns it into a tombstone. Both
 * check their arguments first, then write the time and a new change_seq inside a transaction.
 */
#include "data/repos/marks_repo.h"

#include "data/repos/mark_checks.h"

namespace kalamo::data {

MarksRepo::MarksRepo(DatabaseClient& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

VerseMark MarksRepo::set(std::int64_t book, std::int64_t chapter, std::int64_t verse,
                         const std::string& style, const std::string& color) {
  checkVerseLocation(book, chapter, verse);
  checkMarkStyle(style);
  checkMarkColor(color);
  const auto now = clock_();
  db_.transaction([&] {
    // The conflict key leaves out the colour: setting yellow and then green for the same verse and
    // style ends with one green row.
    db_.run(
        "INSERT INTO marks (book, chapter, verse, style, color, updated_at, deleted_at, "
        "change_seq) VALUES (?, ?, ?, ?, ?, ?, NULL, ?) "
        "ON CONFLICT (book, chapter, verse, style) DO UPDATE SET color = excluded.color, "
        "updated_at = excluded.updated_at, deleted_at = NULL, change_seq = excluded.change_seq",
        {book, chapter, verse, style, color, now, db_.changes().next(now)});
  });
  return {book, chapter, verse, style, color};
}

bool MarksRepo::clear(std::int64_t book, std::int64_t chapter, std::int64_t verse,
                      const std::string& style) {
  checkVerseLocation(book, chapter, verse);
  checkMarkStyle(style);
  const auto now = clock_();
  return db_.transaction([&] {
    // An already cleared mark does not match, so its removal time is not moved and the result is
    // false.
    return db_.run(
                  "UPDATE marks SET deleted_at = ?, updated_at = ?, change_seq = ? "
                  "WHERE book = ? AND chapter = ? AND verse = ? AND style = ? "
                  "AND deleted_at IS NULL",
                  {now, now, db_.changes().next(now), book, chapter, verse, style})
               .changes > 0;
  });
}

std::vector<VerseMark> MarksRepo::forChapter(std::int64_t book, std::int64_t chapter) {
  std::vector<VerseMark> marks;
  db_.each(
      "SELECT verse, style, color FROM marks "
      "WHERE book = ? AND chapter = ? AND deleted_at IS NULL ORDER BY verse, style",
      {book, chapter}, [&](const host::Row& row) {
        // Column 0 is the verse; book and chapter are filled in from the arguments.
        marks.push_back({book, chapter, row.integer(0), row.text(1), row.text(2)});
      });
  return marks;
}

}  // namespace kalamo::data
