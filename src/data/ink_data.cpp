/*
 * Decides whether a drawing's JSON text is an acceptable pen line or sticker, and hands back the
 * parsed values. validateInkData bounds the text, parses it and passes the object to penShape or
 * stickerShape, which read their own keys and then let readAnchor run the matching anchor parser.
 * The parsers answer with an optional, so one bad number, point or word range travels up as an
 * empty result and refuses the whole drawing. Values are not clamped or repaired, and keys that
 * the parsers do not look up are ignored.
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
  // Unsigned values have their own branch because one above the int64 range would not survive
  // being read as a signed number.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // A negative hi is tested first, since as a uint64 it would become a huge limit. Once u is
    // known to be at most hi, the cast to int64 for the test against lo cannot overflow.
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
  // The range is checked while the value is still a double, because converting one that does not
  // fit an int is undefined behaviour.
  if (number < lo || number > hi) return std::nullopt;
  return static_cast<int>(number);
}

std::optional<int> fieldIn(const json& object, const char* name, int lo, int hi) {
  const auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  return integerIn(*it, lo, hi);
}

// A list of 1 to `room` points [x, y, pressure] inside the given bounds; `room` shrinks by the
// points read.
std::optional<std::vector<InkPoint>> points(const json& list, int xLo, int xHi, int yLo, int yHi,
                                            std::size_t& room) {
  // The count is held against room before anything is reserved, so an oversized list is refused
  // without allocating for it.
  if (!list.is_array() || list.empty() || list.size() > room) return std::nullopt;
  std::vector<InkPoint> out;
  out.reserve(list.size());
  for (const auto& point : list) {
    if (!point.is_array() || point.size() != 3) return std::nullopt;
    const auto x = integerIn(point[0], xLo, xHi);
    const auto y = integerIn(point[1], yLo, yHi);
    const auto pressure = integerIn(point[2], 0, 100);
    if (!x || !y || !pressure) return std::nullopt;
    out.push_back({*x, *y, *pressure});
  }
  room -= list.size();
  return out;
}

std::optional<std::string> translationOf(const json& anchor) {
  const auto t = anchor.find("t");
  if (t == anchor.end() || !t->is_string()) return std::nullopt;
  const auto& id = t->get_ref<const std::string&>();
  // This limit counts UTF-8 bytes, unlike the quote length in wordsOf, which counts UTF-16 code
  // units.
  if (id.empty() || id.size() > kAnchorMaxTranslation) return std::nullopt;
  // The bytes are read as unsigned so that those of multi-byte characters, 0x80 and up, pass; as
  // negative chars they would fall below 0x20 and be refused.
  if (std::any_of(id.begin(), id.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
    return std::nullopt;
  return id;
}

// The words [s, e) of the verse text, their text (of exactly e − s code units) and their width.
std::optional<AnchorWords> wordsOf(const json& object) {
  const auto s = fieldIn(object, "s", 0, kAnchorMaxOffset - 1);
  const auto e = fieldIn(object, "e", 1, kAnchorMaxOffset);
  const auto w = fieldIn(object, "w", 1, kAnchorMaxWidth);
  const auto q = object.find("q");
  if (!s || !e || !w || *e <= *s || *e - *s > kAnchorMaxQuote) return std::nullopt;
  if (q == object.end() || !q->is_string()) return std::nullopt;
  const auto& quote = q->get_ref<const std::string&>();
  // With s = 10 and e = 15 the quote must have exactly five UTF-16 code units. Counting UTF-8
  // bytes would refuse accented words, and a character outside the BMP counts as two.
  if (icu::UnicodeString::fromUTF8(quote).length() != *e - *s) return std::nullopt;
  return AnchorWords{*s, *e, quote, *w};
}

// Reads the `anchor` key into `out` with `parse`; false when it is there (not null) but malformed.
template <class A, class Parse>
bool readAnchor(const json& object, std::optional<A>& out, Parse parse) {
  const auto it = object.find("anchor");
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_object()) return false;
  // An absent or null anchor has already returned true with out empty, so an empty out after parse
  // can only mean a malformed anchor.
  out = parse(*it);
  return out.has_value();
}

std::optional<PenAnchor> penAnchor(const json& anchor) {
  auto t = translationOf(anchor);
  const auto pieces = anchor.find("p");
  if (!t || pieces == anchor.end() || !pieces->is_array() || pieces->empty()) return std::nullopt;
  PenAnchor out{std::move(*t), {}};
  // One allowance is shared by all pieces: after a piece of 2500 points 1500 are left, so a second
  // piece of 2500 refuses the anchor.
  std::size_t room = kInkMaxPoints;
  for (const auto& piece : *pieces) {
    if (!piece.is_object()) return std::nullopt;
    auto words = wordsOf(piece);
    const auto pts = piece.find("pts");
    if (!words || pts == piece.end()) return std::nullopt;
    auto list = points(*pts, -kAnchorCoordX, kAnchorCoordX, -kAnchorCoordY, kAnchorCoordY, room);
    if (!list) return std::nullopt;
    out.p.push_back({std::move(*words), std::move(*list)});
  }
  return out;
}

std::optional<StickerAnchor> stickerAnchor(const json& anchor) {
  auto t = translationOf(anchor);
  auto words = wordsOf(anchor);
  const auto x = fieldIn(anchor, "x", -kAnchorCoordX, kAnchorCoordX);
  const auto y = fieldIn(anchor, "y", -kAnchorCoordY, kAnchorCoordY);
  const auto z = fieldIn(anchor, "z", kAnchorMinSize, kAnchorMaxSize);
  if (!t || !words || !x || !y || !z) return std::nullopt;
  return StickerAnchor{std::move(*t), std::move(*words), *x, *y, *z};
}

std::optional<InkShape> penShape(const json& object) {
  const auto pts = object.find("pts");
  if (pts == object.end()) return std::nullopt;
  std::size_t room = kInkMaxPoints;
  auto list = points(*pts, kInkCoordMin, kInkCoordMax, kInkCoordMin, kInkCoordMax, room);
  if (!list) return std::nullopt;
  PenData pen{std::move(*list), std::nullopt};
  if (!readAnchor(object, pen.anchor, penAnchor)) return std::nullopt;
  return pen;
}

std::optional<InkShape> stickerShape(const json& object) {
  const auto k = object.find("k");
  if (k == object.end() || !k->is_string() || !isStickerShape(k->get_ref<const std::string&>()))
    return std::nullopt;
  const auto x = fieldIn(object, "x", kInkCoordMin, kInkCoordMax);
  const auto y = fieldIn(object, "y", kInkCoordMin, kInkCoordMax);
  const auto s = fieldIn(object, "s", 20, 600);
  if (!x || !y || !s) return std::nullopt;
  int r = 0;
  // Unlike x, y and s, the rotation may be missing or null and then stays 0. A value that is
  // present but is not an integer from -180 to 180 refuses the sticker instead of falling back to
  // 0.
  if (const auto it = object.find("r"); it != object.end() && !it->is_null()) {
    const auto rotation = integerIn(*it, -180, 180);
    if (!rotation) return std::nullopt;
    r = *rotation;
  }
  StickerData sticker{k->get<std::string>(), *x, *y, *s, r, std::nullopt};
  if (!readAnchor(object, sticker.anchor, stickerAnchor)) return std::nullopt;
  return sticker;
}

}  // namespace

bool isStickerShape(std::string_view k) {
  return std::find(kStickerShapes.begin(), kStickerShapes.end(), k) != kStickerShapes.end();
}

std::optional<InkShape> validateInkData(std::string_view kind, std::string_view data) {
  // Only these two kinds get past this test, which is why the last line can take whatever is not
  // "pen" as a sticker.
  if (kind != "pen" && kind != "sticker") return std::nullopt;
  // Cheap byte bound first: a UTF-8 text never has more code units than bytes.
  if (data.size() > kInkMaxDataLength &&
      static_cast<std::size_t>(icu::UnicodeString::fromUTF8(data).length()) > kInkMaxDataLength)
    return std::nullopt;
  json object;
  try {
    // A text of 70000 bytes made of two-byte letters has 35000 code units and passes the check
    // above, so the parser's byte limit has to be the wider 180000.
    object = text::parseJsonInput(data, 3 * kInkMaxDataLength);  // 3 bytes per code unit at most
  } catch (const text::JsonInputError&) {
    return std::nullopt;
  }
  if (!object.is_object()) return std::nullopt;
  return kind == "pen" ? penShape(object) : stickerShape(object);
}

}  // namespace kalamo::data
