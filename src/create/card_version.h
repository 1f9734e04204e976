#pragma once
// The version a bare verse was read in (the verse of the day, a story's verse), so its card can
// name it: among the verse's texts in every installed version, the ones the shown text starts
// with.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::create {

struct VerseInVersion {
  std::string id;
  std::string text;
};

// The candidates are the versions whose text, with white space collapsed, equals the shown text
// or is followed in it by a space. Of those, the first whose id is, in this order, `preferred`,
// "ara", "livre", "bpm", "onbv" or "almeida"; else the first candidate; none without a candidate.
std::optional<std::size_t> cardVersion(const std::vector<VerseInVersion>& versions,
                                       std::string_view shownText, std::string_view preferred);

}  // namespace kalamo::create
