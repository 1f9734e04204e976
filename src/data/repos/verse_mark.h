#pragma once
// A whole-verse highlight or underline. A verse has at most one of each style; the newest colour
// replaces the old one.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace kalamo::data {

struct VerseMark {
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verse = 0;
  std::string style;  // highlight | underline
  std::string color;  // yellow | green | blue | pink | purple
  bool operator==(const VerseMark&) const = default;
};

// {book, chapter, verse, style, color}. Reading refuses a location that is not made of whole
// numbers, and a style or colour that is not text, with the store's messages.
void to_json(nlohmann::json& j, const VerseMark& mark);
void from_json(const nlohmann::json& j, VerseMark& mark);

}  // namespace kalamo::data
