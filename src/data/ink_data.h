#pragma once
// The drawing stored in an ink stroke's `data` column: a pen line as a list of points, or one
// sticker. The text is kept exactly as the drawing layer sent it; this check only decides whether
// it is an acceptable shape and returns it parsed.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kalamo::data {

// Bounds of the drawing surface and of the stored text (UTF-16 code units).
inline constexpr int kInkCoordMin = -2000;
inline constexpr int kInkCoordMax = 4000;
inline constexpr std::size_t kInkMaxPoints = 4000;
inline constexpr std::size_t kInkMaxDataLength = 60000;

// One pen point: x, y and pressure (0 to 100).
using InkPoint = std::array<int, 3>;

struct PenData {
  std::vector<InkPoint> pts;
  bool operator==(const PenData&) const = default;
};

// Sticker shapes: spark, heart, burst, cross. `r` is the rotation in degrees (0 when absent).
struct StickerData {
  std::string k;
  int x = 0;
  int y = 0;
  int s = 0;
  int r = 0;
  bool operator==(const StickerData&) const = default;
};

using InkShape = std::variant<PenData, StickerData>;

bool isStickerShape(std::string_view k);

// The parsed drawing for an ink kind ("pen" or "sticker"), or nothing when the text is too long,
// not JSON, not an object, of another kind, or outside the shape's bounds.
std::optional<InkShape> validateInkData(std::string_view kind, std::string_view data);

}  // namespace kalamo::data
