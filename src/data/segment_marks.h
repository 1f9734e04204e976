#pragma once
// Cuts a verse's text at the edges of its text marks so the reader can draw each stretch with the
// highlight, underline colour and line style that cover it.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/repos/text_mark.h"

namespace kalamo::data {

struct TextSegment {
  std::string text;
  std::optional<std::string> highlight = {};  // colour
  std::optional<std::string> underline = {};  // colour
  std::optional<std::string> line = {};       // line style of the underline
  bool operator==(const TextSegment&) const = default;
};

void to_json(nlohmann::json& j, const TextSegment& segment);

// Marks starting outside the text or with an empty span are ignored; ends past the text are
// clipped to it. Where marks of the same style overlap, the later one in the list wins.
std::vector<TextSegment> segmentByMarks(std::string_view text, const std::vector<TextMark>& marks);

}  // namespace kalamo::data
