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

// Text anchors (the optional `anchor` key). Beside its verse-box coordinates a stroke drawn on the
// page also records the words it was drawn on, so that it follows them when the text reflows:
// the translation it was drawn over and, per piece, the UTF-16 range [s, e) of those words in
// that verse's text, the words themselves (`q`, to see that the text is still the same), their
// width `w` and the shape relative to the top left of their first line box. Lengths are in
// hundredths of an em of the verse text, so a larger font scales the ink with the words.
inline constexpr int kAnchorMaxOffset = 60000;
inline constexpr int kAnchorMaxQuote = 2000;
inline constexpr int kAnchorMaxWidth = 100000;  // 1000 em
inline constexpr int kAnchorCoordX = 100000;    // x within ±1000 em of the words' start
inline constexpr int kAnchorCoordY = 10000;     // y within ±100 em of their line's top
inline constexpr int kAnchorMinSize = 10;       // a sticker from 0.1 em
inline constexpr int kAnchorMaxSize = 5000;     // to 50 em
inline constexpr std::size_t kAnchorMaxTranslation = 64;

struct AnchorWords {
  int s = 0;
  int e = 0;
  std::string q;
  int w = 0;
  bool operator==(const AnchorWords&) const = default;
};

// One piece of a pen line: the points of the line that lie on one text line.
struct PenPiece {
  AnchorWords words;
  std::vector<InkPoint> pts;
  bool operator==(const PenPiece&) const = default;
};

struct PenAnchor {
  std::string t;
  std::vector<PenPiece> p;
  bool operator==(const PenAnchor&) const = default;
};

// A sticker's centre `x`, `y` and size `z` on its word.
struct StickerAnchor {
  std::string t;
  AnchorWords words;
  int x = 0;
  int y = 0;
  int z = 0;
  bool operator==(const StickerAnchor&) const = default;
};

struct PenData {
  std::vector<InkPoint> pts;
  std::optional<PenAnchor> anchor = std::nullopt;
  bool operator==(const PenData&) const = default;
};

// Sticker shapes: spark, heart, burst, cross. `r` is the rotation in degrees (0 when absent).
struct StickerData {
  std::string k;
  int x = 0;
  int y = 0;
  int s = 0;
  int r = 0;
  std::optional<StickerAnchor> anchor = std::nullopt;
  bool operator==(const StickerData&) const = default;
};

using InkShape = std::variant<PenData, StickerData>;

bool isStickerShape(std::string_view k);

// The parsed drawing for an ink kind ("pen" or "sticker"), or nothing when the text is too long,
// not JSON, not an object, of another kind, or outside the shape's bounds. An `anchor` key, when
// present and not null, must be a well-formed anchor of that kind (the pen's pieces together hold
// at most as many points as a line may); a malformed one makes the whole drawing unacceptable.
std::optional<InkShape> validateInkData(std::string_view kind, std::string_view data);

}  // namespace kalamo::data
