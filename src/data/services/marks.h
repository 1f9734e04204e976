#pragma once
// What the user draws on the text: verse marks, marks over a stretch of a verse and ink strokes.
// Every function raises NoPacksError in the empty state and the store's ValidationError for a
// record it refuses.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "data/repos/ink_stroke.h"
#include "data/repos/text_mark.h"
#include "data/study_data.h"

namespace kalamo::data {

// A verse in standard coordinates, as the mark and ink functions name it.
struct VerseLocation {
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verse = 0;
};

// Reads and checks {book, chapter, verse} with the stores' messages.
VerseLocation verseLocation(const nlohmann::json& record);

// What clearTextMarks removes: the live marks of one verse and translation overlapping
// [start, end), only of `style` when given.
struct TextMarkRange {
  VerseLocation at;
  std::string translationId;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<std::string> style;
};

// {book, chapter, verse, translationId, start, end, style?}; fields of the wrong kind get the
// text-mark store's own messages.
TextMarkRange textMarkRange(const nlohmann::json& record);

void setMark(StudyData& data, const VerseLocation& at, const std::string& style,
             const std::string& color);
void clearMark(StudyData& data, const VerseLocation& at, const std::string& style);
void setTextMark(StudyData& data, const TextMark& mark);
void clearTextMarks(StudyData& data, const TextMarkRange& range);
InkStroke setInk(StudyData& data, const InkStroke& stroke);
bool deleteInk(StudyData& data, const std::string& id);
// The number of strokes removed.
std::int64_t clearInkVerse(StudyData& data, const VerseLocation& at);

}  // namespace kalamo::data
