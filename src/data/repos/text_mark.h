#pragma once
// A highlight or underline over a stretch of one verse in one translation. `start` and `end`
// are offsets in UTF-16 code units into the text the translation shows for the reference verse,
// `end` exclusive; they are stored and synced, so the unit is part of the data.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace kalamo::data {

struct TextMark {
  std::string id;
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verse = 0;
  std::string translationId;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string quote;
  std::string style;  // highlight | underline
  std::string color;  // yellow | green | blue | pink | purple
  // double | wavy | dashed, underlines only; absent for a plain line.
  std::optional<std::string> lineStyle;
  bool operator==(const TextMark&) const = default;
};

// JSON uses the camelCase names above; `lineStyle` is written only when set. Reading refuses a
// value of the wrong type with the store's message for that field (a `lineStyle` given as null
// is refused too: only an absent one means a plain line).
void to_json(nlohmann::json& j, const TextMark& mark);
void from_json(const nlohmann::json& j, TextMark& mark);

}  // namespace kalamo::data
