/*
 * Reads verse and text ranges out of JSON records and passes mark and ink operations on to their
 * stores. The readers need no StudyData. Each operation calls needPacks before it touches a store,
 * so the empty state raises before a store pointer is used.
 */
#include "data/services/marks.h"

#include "data/repos/ink_repo.h"
#include "data/repos/mark_checks.h"
#include "data/repos/marks_repo.h"
#include "data/repos/record_json.h"
#include "data/repos/text_marks_repo.h"
#include "data/validation_error.h"
#include "data/whole_number.h"

namespace kalamo::data {

using nlohmann::json;

VerseLocation verseLocation(const json& record) {
  VerseLocation at;
  readVerseLocation(record, at.book, at.chapter, at.verse);
  return at;
}

TextMarkRange textMarkRange(const json& r) {
  namespace rj = record_json;
  TextMarkRange range;
  // The checks run in a fixed order, and a record with several faults reports only the first:
  // location, translation, positions, style.
  range.at = verseLocation(r);
  range.translationId = rj::textOr(rj::field(r, "translationId"));
  if (range.translationId.empty()) throw ValidationError("Informe a tradução da marca");
  const json& start = rj::field(r, "start");
  const json& end = rj::field(r, "end");
  // Only wholeness is tested here. One bad bound is enough to refuse the record, and the message
  // shows both.
  const auto from = wholeNumber(start), to = wholeNumber(end);
  if (!from || !to)
    throw ValidationError("Posição inválida: " + rj::display(start) + "–" + rj::display(end));
  range.start = *from;
  range.end = *to;
  const json& style = rj::field(r, "style");
  // A null style leaves range.style unset, which means marks of every style. Any string, even an
  // empty one, counts as a given style.
  if (!style.is_null()) {
    if (!style.is_string()) throw ValidationError("Tipo de marca inválido: " + rj::display(style));
    range.style = style.get<std::string>();
  }
  return range;
}

void setMark(StudyData& data, const VerseLocation& at, const std::string& style,
             const std::string& color) {
  data.needPacks();
  data.marks->set(at.book, at.chapter, at.verse, style, color);
}

void clearMark(StudyData& data, const VerseLocation& at, const std::string& style) {
  data.needPacks();
  data.marks->clear(at.book, at.chapter, at.verse, style);
}

void setTextMark(StudyData& data, const TextMark& mark) {
  data.needPacks();
  data.textMarks->set(mark);
}

void clearTextMarks(StudyData& data, const TextMarkRange& r) {
  data.needPacks();
  data.textMarks->clearRange(r.at.book, r.at.chapter, r.at.verse, r.translationId, r.start, r.end,
                             r.style);
}

InkStroke setInk(StudyData& data, const InkStroke& stroke) {
  data.needPacks();
  return data.ink->set(stroke);
}

bool deleteInk(StudyData& data, const std::string& id) {
  data.needPacks();
  return data.ink->remove(id);
}

std::int64_t clearInkVerse(StudyData& data, const VerseLocation& at) {
  data.needPacks();
  return data.ink->clearVerse(at.book, at.chapter, at.verse);
}

}  // namespace kalamo::data
