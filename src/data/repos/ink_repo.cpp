/*
 * Stores the strokes drawn over verses in ink_strokes, where removal only fills deleted_at and the
 * row stays. Each write reads the clock once and, inside a transaction, stamps its rows with that
 * time and a change_seq taken from db_.changes(). set() empties deleted_at, so it also brings back
 * a removed stroke, while remove() and clearVerse() fill it. The reads skip rows where it is
 * filled.
 */
#include "data/repos/ink_repo.h"

#include "data/ink_data.h"
#include "data/repos/mark_checks.h"
#include "data/repos/record_json.h"
#include "data/validation_error.h"

namespace kalamo::data {
namespace {

// Stops at the first failing field. The kind is checked ahead of the data because validateInkData
// judges the data together with its kind.
void validate(const InkStroke& s) {
  checkVerseLocation(s.book, s.chapter, s.verse);
  if (!isInkKind(s.kind)) throw ValidationError("Tipo de traço inválido: " + s.kind);
  if (!isInkColor(s.color)) throw ValidationError("Cor inválida: " + s.color);
  if (!isInkWidth(s.width))
    throw ValidationError("Espessura inválida: " + record_json::displayNumber(s.width));
  if (!validateInkData(s.kind, s.data)) throw ValidationError("Traço fora do formato");
}

}  // namespace

InkRepo::InkRepo(DatabaseClient& db, Clock clock, IdGenerator newId)
    : db_(db), clock_(std::move(clock)), newId_(std::move(newId)) {}

InkStroke InkRepo::set(const InkStroke& stroke) {
  InkStroke written = stroke;
  // Works on the copy, so the caller learns a generated id only from the returned stroke.
  if (written.id.empty()) written.id = newId_();
  validate(written);
  const std::int64_t now = clock_();
  db_.transaction([&] {
    db_.run(
        "INSERT INTO ink_strokes (id, book, chapter, verse, kind, color, width, data, updated_at, "
        "deleted_at, change_seq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?) "
        "ON CONFLICT (id) DO UPDATE SET book = excluded.book, chapter = excluded.chapter, "
        "verse = excluded.verse, kind = excluded.kind, color = excluded.color, "
        "width = excluded.width, data = excluded.data, updated_at = excluded.updated_at, "
        "deleted_at = NULL, change_seq = excluded.change_seq",
        {written.id, written.book, written.chapter, written.verse, written.kind, written.color,
         written.width, written.data, now, db_.changes().next(now)});
  });
  return written;
}

bool InkRepo::remove(const std::string& id) {
  const auto now = clock_();
  return db_.transaction([&] {
    // The deleted_at IS NULL condition makes a second removal change nothing: the first stamps
    // stay and the result is false.
    return db_.run(
                  "UPDATE ink_strokes SET deleted_at = ?, updated_at = ?, change_seq = ? "
                  "WHERE id = ? AND deleted_at IS NULL",
                  {now, now, db_.changes().next(now), id})
               .changes > 0;
  });
}

std::int64_t InkRepo::clearVerse(std::int64_t book, std::int64_t chapter, std::int64_t verse) {
  checkVerseLocation(book, chapter, verse);
  const auto now = clock_();
  return db_.transaction([&] {
    // next() is called once for the statement, so the strokes cleared together share one
    // change_seq as well as one time.
    return static_cast<std::int64_t>(
        db_.run("UPDATE ink_strokes SET deleted_at = ?, updated_at = ?, change_seq = ? "
                "WHERE book = ? AND chapter = ? AND verse = ? AND deleted_at IS NULL",
                {now, now, db_.changes().next(now), book, chapter, verse})
            .changes);
  });
}

std::vector<InkRepo::ChapterStrokes> InkRepo::strokesByChapter() {
  std::vector<ChapterStrokes> out;
  // Chapters without live strokes form no group and are absent from the result, not listed with
  // zero.
  db_.each(
      "SELECT book, chapter, count(*) FROM ink_strokes WHERE deleted_at IS NULL "
      "GROUP BY book, chapter ORDER BY book, chapter",
      {}, [&out](const host::Row& row) {
        out.push_back({row.integer(0), row.integer(1), row.integer(2)});
      });
  return out;
}

std::vector<InkStroke> InkRepo::forChapter(std::int64_t book, std::int64_t chapter) {
  std::vector<InkStroke> strokes;
  db_.each(
      "SELECT id, verse, kind, color, width, data FROM ink_strokes "
      "WHERE book = ? AND chapter = ? AND deleted_at IS NULL ORDER BY verse, updated_at, id",
      {book, chapter}, [&](const host::Row& row) {
        // The query leaves out book and chapter, which come from the arguments; the column numbers
        // must follow the SELECT list.
        strokes.push_back({row.text(0), book, chapter, row.integer(1), row.text(2), row.text(3),
                           row.real(4), row.text(5)});
      });
  return strokes;
}

}  // namespace kalamo::data
