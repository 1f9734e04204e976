/*
 * Decides in stages whether ink text is an acceptable drawing: the kind, the length, the JSON
 * parse, then the fields of the one shape the kind selects. A stage that fails ends in an empty
 * optional, so a caller gets a fully checked shape or nothing. Both shapes read their numbers
 * through integerIn, and members they don't look up are ignored.
 */
#include "data/ink_data.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "text/json_input.h"

namespace kalamo::data {
namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 4> kStickerShapes = {"spark", "heart", "burst", "cross"};

// A JSON number with an integral value inside [lo, hi] (3.0 counts as the integer 3, as it does
// for the drawing layer that writes these).
std::optional<int> integerIn(const json& value, int lo, int hi) {
  // Tested first because is_number_integer also holds for unsigned values: read as signed,
  // 18446744073709551615 would turn into -1 and pass as a coordinate.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // A negative hi would become a huge unsigned bound, hence the separate test; once u is known
    // to be at most hi, the signed cast can't overflow.
    if (hi < 0 || u > static_cast<std::uint64_t>(hi) || static_cast<std::int64_t>(u) < lo)
      return std::nullopt;
    return static_cast<int>(u);
  }
  if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    if (i < lo || i > hi) return std::nullopt;
    return static_cast<int>(i);
  }
  if (!value.is_number_float()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::floor(number) != number) return std::nullopt;
  // The range is tested before the cast, since converting an out-of-range double to int is
  // undefined.
  if (number < lo || number > hi) return std::nullopt;
  return static_cast<int>(number);
}

std::optional<InkShape> penShape(const json& object) {
  const auto pts = object.find("pts");
  if (pts == object.end() || !pts->is_array()) return std::nullopt;
  if (pts->empty() || pts->size() > kInkMaxPoints) return std::nullopt;
  PenData pen;
  pen.pts.reserve(pts->size());
  for (const auto& point : *pts) {
    if (!point.is_array() || point.size() != 3) return std::nullopt;
    const auto x = integerIn(point[0], kInkCoordMin, kInkCoordMax);
    const auto y = integerIn(point[1], kInkCoordMin, kInkCoordMax);
    const auto pressure = integerIn(point[2], 0, 100);
    // One bad point rejects the whole line, so no points are dropped silently.
    if (!x || !y || !pressure) return std::nullopt;
    pen.pts.push_back({*x, *y, *pressure});
  }
  return pen;
}

std::optional<InkShape> stickerShape(const json& object) {
  const auto k = object.find("k");
  if (k == object.end() || !k->is_string() || !isStickerShape(k->get_ref<const std::string&>()))
    return std::nullopt;
  const auto field = [&](const char* name, int lo, int hi) -> std::optional<int> {
    const auto it = object.find(name);
    if (it == object.end()) return std::nullopt;
    return integerIn(*it, lo, hi);
  };
  const auto x = field("x", kInkCoordMin, kInkCoordMax);
  const auto y = field("y", kInkCoordMin, kInkCoordMax);
  const auto s = field("s", 20, 600);
  if (!x || !y || !s) return std::nullopt;
  int r = 0;
  // Absent or null means 0, but a present value must be valid: 181 or "90" rejects the sticker.
  if (const auto it = object.find("r"); it != object.end() && !it->is_null()) {
    const auto rotation = integerIn(*it, -180, 180);
    if (!rotation) return std::nullopt;
    r = *rotation;
  }
  return StickerData{k->get<std::string>(), *x, *y, *s, r};
}

}  // namespace

bool isStickerShape(std::string_view k) {
  return std::find(kStickerShapes.begin(), kStickerShapes.end(), k) != kStickerShapes.end();
}

// Two-byte letters show why bytes alone don't decide: 40000 of them are 80000 bytes yet 40000 code
// units, and pass the length check.
std::optional<InkShape> validateInkData(std::string_view kind, std::string_view data) {
  if (kind != "pen" && kind != "sticker") return std::nullopt;
  // Cheap byte bound first: a UTF-8 text never has more code units than bytes.
  if (data.size() > kInkMaxDataLength &&
      static_cast<std::size_t>(icu::UnicodeString::fromUTF8(data).length()) > kInkMaxDataLength)
    return std::nullopt;
  json object;
  try {
    object = text::parseJsonInput(data, 3 * kInkMaxDataLength);  // 3 bytes per code unit at most
  } catch (const text::JsonInputError&) {
    return std::nullopt;
  }
  if (!object.is_object()) return std::nullopt;
  return kind == "pen" ? penShape(object) : stickerShape(object);
}

}  // namespace kalamo::data
