/*
 * Stores highlights and underlines over stretches of verse text. set validates a mark and then
 * either updates the live mark with the same place, range and style or inserts a new one;
 * clearRange tombstones the marks that overlap a stretch, and forChapter reads back the live ones.
 * Writes take their time from the clock and a change number from the database client inside a
 * transaction.
 */
#include "data/repos/text_marks_repo.h"

#include "data/repos/mark_checks.h"
#include "data/validation_error.h"
#include "text/books.h"
#include "text/spaces.h"

namespace kalamo::data {
namespace {

void validate(const TextMark& m) {
  checkVerseLocation(m.book, m.chapter, m.verse);
  checkMarkStyle(m.style);
  checkMarkColor(m.color);
  if (m.translationId.empty()) throw ValidationError("Informe a tradução da marca");
  // A negative start gets its own message with both offsets; the next check handles ranges that
  // hold nothing, such as 5 to 5, and quotes that are blank once trimmed.
  if (m.start < 0)
    throw ValidationError("Posição inválida: " + std::to_string(m.start) + "–" +
                          std::to_string(m.end));
  if (m.end <= m.start || text::trimSpaces(m.quote).empty())
    throw ValidationError("O trecho marcado está vazio");
  if (m.lineStyle) {
    if (!isLineStyle(*m.lineStyle))
      throw ValidationError("Estilo de linha inválido: " + *m.lineStyle);
    // The style has already passed checkMarkStyle, so ruling out highlight is enough to leave the
    // underline.
    if (m.style == "highlight") throw ValidationError("Só o sublinhado tem estilo de linha");
  }
}

}  // namespace

TextMarksRepo::TextMarksRepo(DatabaseClient& db, Clock clock, IdGenerator newId)
    : db_(db), clock_(std::move(clock)), newId_(std::move(newId)) {}

// The id in the given mark is ignored: the returned copy carries the id of the row that was
// updated or the one newly generated.
TextMark TextMarksRepo::set(const TextMark& mark) {
  validate(mark);
  TextMark written = mark;
  db_.transaction([&] {
    const auto now = clock_();
    // Color, quote and line style are not part of the match, so marking the same range again
    // recolors it, while a highlight and an underline over one range stay separate rows. Should
    // several live rows match, the latest updated is taken, with the id breaking ties. Tombstones
    // are not matched, so a cleared mark comes back under a new id.
    const auto existing = db_.get(
        "SELECT id FROM text_marks WHERE book = ? AND chapter = ? AND verse = ? "
        "AND translation_id = ? AND start_pos = ? AND end_pos = ? AND style = ? "
        "AND deleted_at IS NULL ORDER BY updated_at DESC, id LIMIT 1",
        {mark.book, mark.chapter, mark.verse, mark.translationId, mark.start, mark.end,
         mark.style});
    if (existing) {
      written.id = existing->at("id").get<std::string>();
      db_.run(
          "UPDATE text_marks SET color = ?, quote = ?, line_style = ?, updated_at = ?, "
          "change_seq = ? WHERE id = ?",
          {mark.color, mark.quote, mark.lineStyle, now, db_.changes().next(now), written.id});
      return;
    }
    written.id = newId_();
    db_.run(
        "INSERT INTO text_marks (id, book, chapter, verse, translation_id, start_pos, end_pos, "
        "quote, style, color, updated_at, deleted_at, line_style, change_seq) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?)",
        {written.id, mark.book, mark.chapter, mark.verse, mark.translationId, mark.start, mark.end,
         mark.quote, mark.style, mark.color, now, mark.lineStyle, db_.changes().next(now)});
  });
  return written;
}

// Returns how many marks were removed. A mark that overlaps the stretch goes entirely; it is not
// trimmed to the part outside.
std::int64_t TextMarksRepo::clearRange(std::int64_t book, std::int64_t chapter, std::int64_t verse,
                                       const std::string& translationId, std::int64_t start,
                                       std::int64_t end, const std::optional<std::string>& style) {
  checkVerseLocation(book, chapter, verse);
  if (style) checkMarkStyle(*style);
  const auto now = clock_();
  return db_.transaction([&] {
    // Ranges are half open, so marks that merely touch the stretch stay. Clearing 5 to 10 removes
    // a mark at 3 to 6 (3 < 10 and 6 > 5) but keeps 0 to 5 and 10 to 12. That test is why end is
    // bound before start. The style is bound twice: absent, it makes the first half of the last
    // condition true and both styles are cleared.
    return static_cast<std::int64_t>(
        db_.run("UPDATE text_marks SET deleted_at = ?, updated_at = ?, change_seq = ? "
                "WHERE book = ? AND chapter = ? AND verse = ? AND translation_id = ? "
                "AND deleted_at IS NULL AND start_pos < ? AND end_pos > ? "
                "AND (? IS NULL OR style = ?)",
                {now, now, db_.changes().next(now), book, chapter, verse, translationId, end, start,
                 style, style})
            .changes);
  });
}

std::vector<TextMark> TextMarksRepo::forChapter(std::int64_t book, std::int64_t chapter,
                                                const std::string& translationId) {
  std::vector<TextMark> marks;
  // Book, chapter and translation are the same for all rows, so they are filled from the arguments
  // and not selected. The row is read by position: the indexes below must follow the SELECT's
  // column order.
  db_.each(
      "SELECT id, verse, start_pos, end_pos, quote, style, color, line_style FROM text_marks "
      "WHERE book = ? AND chapter = ? AND translation_id = ? AND deleted_at IS NULL "
      "ORDER BY verse, start_pos, style",
      {book, chapter, translationId}, [&](const host::Row& row) {
        TextMark m;
        m.id = row.text(0);
        m.book = book;
        m.chapter = chapter;
        m.verse = row.integer(1);
        m.translationId = translationId;
        m.start = row.integer(2);
        m.end = row.integer(3);
        m.quote = row.text(4);
        m.style = row.text(5);
        m.color = row.text(6);
        m.lineStyle = row.optText(7);
        marks.push_back(std::move(m));
      });
  return marks;
}

}  // namespace kalamo::data
