#pragma once
// A pen stroke or a sticker drawn over a verse. `data` is the drawing's JSON text, stored
// exactly as received (its shape: data/ink_data.h); `width` is the pen width (0.5 to 40) and
// `color` "#" with six hexadecimal digits.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace kalamo::data {

struct InkStroke {
  std::string id;  // random UUID; empty on input means "make one"
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verse = 0;
  std::string kind;  // pen | sticker
  std::string color;
  double width = 0;
  std::string data;
  bool operator==(const InkStroke&) const = default;
};

// {id, book, chapter, verse, kind, color, width, data}. Reading refuses values of the wrong
// type with the store's message for that field; an absent id reads as empty.
void to_json(nlohmann::json& j, const InkStroke& stroke);
void from_json(const nlohmann::json& j, InkStroke& stroke);

}  // namespace kalamo::data
