/*
 * Splits a verse into consecutive stretches at the edges of its marks, then gives each stretch the
 * styling of the marks covering it.
 */
#include "data/segment_marks.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace kalamo::data {

void to_json(nlohmann::json& j, const TextSegment& segment) {
  j = nlohmann::json{{"text", segment.text}};
  if (segment.highlight) j["highlight"] = *segment.highlight;
  if (segment.underline) j["underline"] = *segment.underline;
  if (segment.line) j["line"] = *segment.line;
}

std::vector<TextSegment> segmentByMarks(std::string_view text, const std::vector<TextMark>& marks) {
  // Mark offsets count UTF-16 units, so the UTF-8 text is converted before cutting: "é" is two
  // bytes but one unit.
  const auto units = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  const std::int64_t length = units.length();

  std::vector<const TextMark*> kept;
  for (const auto& mark : marks)
    if (mark.start >= 0 && mark.start < length && mark.end > mark.start) kept.push_back(&mark);
  if (kept.empty()) return {TextSegment{std::string(text)}};

  // With length 10, marks 2–5 and 4–20 give the cuts 0, 2, 4, 5, 10, hence four stretches.
  std::vector<std::int64_t> cuts = {0, length};
  for (const auto* mark : kept) {
    cuts.push_back(mark->start);
    cuts.push_back(std::min(mark->end, length));
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  std::vector<TextSegment> segments;
  segments.reserve(cuts.size() - 1);
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const auto from = cuts[i];
    const auto to = cuts[i + 1];
    TextSegment segment;
    units.tempSubStringBetween(static_cast<int32_t>(from), static_cast<int32_t>(to))
        .toUTF8String(segment.text);
    for (const auto* mark : kept) {
      // Every mark edge is a cut, so a mark covers a stretch wholly or not at all.
      if (mark->start > from || std::min(mark->end, length) < to) continue;
      if (mark->style == "highlight") {
        segment.highlight = mark->color;
      } else if (mark->style == "underline") {
        segment.underline = mark->color;
        // Copied even when absent, so a later plain underline clears an earlier line style.
        segment.line = mark->lineStyle;
      }
    }
    segments.push_back(std::move(segment));
  }
  return segments;
}

}  // namespace kalamo::data
