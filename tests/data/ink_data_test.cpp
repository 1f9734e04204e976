/*
 * Feeds JSON text to validateInkData and checks which drawings it accepts and what the parsed
 * result holds. The kind, pen or sticker, selects the rules, and an accepted text comes back as an
 * optional holding PenData or StickerData. Most tests are tables of a text and the expected
 * verdict, with values on both sides of each limit; a few then read the parsed shape to see that
 * values arrive unchanged. The tests share no state, so a new case can be added to a table without
 * regard to order.
 */
#include "data/ink_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace kalamo::data {
namespace {

using nlohmann::json;

// Builds a pen drawing that repeats one valid point count times, so that the number of points is
// the one thing that varies.
std::string penWithPoints(std::size_t count, json point = json::array({10, 20, 50})) {
  // Starts as an explicit array because a default json is null: with count 0 the text must hold an
  // empty list, not a null.
  json pts = json::array();
  for (std::size_t i = 0; i < count; ++i) pts.push_back(point);
  return json{{"pts", pts}}.dump();
}

TEST(ValidateInkData, PenPointCountLimits) {
  // A stroke needs at least one point and may have up to 4000; 4001 refuses the drawing rather
  // than cutting it short.
  EXPECT_FALSE(validateInkData("pen", penWithPoints(0)));
  EXPECT_TRUE(validateInkData("pen", penWithPoints(1)));
  const auto full = validateInkData("pen", penWithPoints(4000));
  ASSERT_TRUE(full);
  EXPECT_EQ(std::get<PenData>(*full).pts.size(), 4000u);
  EXPECT_FALSE(validateInkData("pen", penWithPoints(4001)));
}

// A point is exactly three integers: two coordinates from -2000 to 4000 and a third value from 0
// to 100. The first row sits on the limits and the refused ones go just past them, have the wrong
// number of values or use another type.
TEST(ValidateInkData, PenPoints) {
  struct Case {
    const char* data;
    bool ok;
  } cases[] = {
      {R"({"pts":[[-2000,4000,0],[4000,-2000,100]]})", true},
      {R"({"pts":[[1.0,2,3]]})", true},  // integral floats are integers
      {R"({"pts":[[4001,0,0]]})", false},
      {R"({"pts":[[0,-2001,0]]})", false},
      {R"({"pts":[[0,0,101]]})", false},
      {R"({"pts":[[0,0,-1]]})", false},
      {R"({"pts":[[0.5,0,0]]})", false},
      {R"({"pts":[[0,0]]})", false},
      {R"({"pts":[[0,0,0,0]]})", false},
      {R"({"pts":[["1",0,0]]})", false},
      {R"({"pts":[[18446744073709551615,0,0]]})", false},  // must not wrap to -1
      {R"({"pts":[[-9223372036854775808,0,0]]})", false},
      {R"({"pts":[[1e400,0,0]]})", false},
      {R"({"pts":{"0":[0,0,0]}})", false},
      {R"({"points":[[0,0,0]]})", false},
      {R"([[0,0,0]])", false},
      {R"({"pts":[[0,0,0]]} trailing)", false},
      {"not json", false},
      {"", false},
  };
  // Text the JSON parser cannot take, such as 1e400, a trailing word or nothing at all, must also
  // end as an empty optional; an exception would fail the test.
  for (const auto& c : cases) EXPECT_EQ(validateInkData("pen", c.data).has_value(), c.ok) << c.data;
}

TEST(ValidateInkData, ParsedPenKeepsPointsInOrder) {
  // The unknown key "extra" is ignored, not refused, and leaves no trace in the parsed value.
  const auto shape = validateInkData("pen", R"({"pts":[[1,2,3],[4,5,6]],"extra":true})");
  ASSERT_TRUE(shape);
  EXPECT_EQ(std::get<PenData>(*shape), (PenData{{{1, 2, 3}, {4, 5, 6}}}));
}

// k must be one of the known shapes, s runs from 20 to 600 and r from -180 to 180. r may be absent
// or null, but a string or a fraction in it refuses the sticker.
TEST(ValidateInkData, Stickers) {
  struct Case {
    const char* data;
    bool ok;
  } cases[] = {
      {R"({"k":"heart","x":10,"y":20,"s":20})", true},  // r absent
      {R"({"k":"spark","x":10,"y":20,"s":600,"r":null})", true},
      {R"({"k":"burst","x":-2000,"y":4000,"s":100,"r":-180})", true},
      {R"({"k":"cross","x":0,"y":0,"s":100,"r":180})", true},
      {R"({"k":"cross","x":0,"y":0,"s":100,"r":181})", false},
      {R"({"k":"cross","x":0,"y":0,"s":19})", false},
      {R"({"k":"cross","x":0,"y":0,"s":601})", false},
      {R"({"k":"cross","x":4001,"y":0,"s":100})", false},
      {R"({"k":"cross","y":0,"s":100})", false},
      {R"({"k":"star","x":0,"y":0,"s":100})", false},
      {R"({"x":0,"y":0,"s":100})", false},
      {R"({"k":"heart","x":0,"y":0,"s":100,"r":"90"})", false},
      {R"({"k":"heart","x":0,"y":0,"s":100,"r":1.5})", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(validateInkData("sticker", c.data).has_value(), c.ok) << c.data;

  // A missing r is parsed as 0, so code that reads a StickerData needs no separate case for it.
  const auto shape = validateInkData("sticker", R"({"k":"heart","x":-5,"y":7,"s":40})");
  ASSERT_TRUE(shape);
  EXPECT_EQ(std::get<StickerData>(*shape), (StickerData{"heart", -5, 7, 40, 0}));
}

// The text anchor beside the box coordinates: any malformed part refuses the whole drawing, so
// what is stored and synced always draws; an absent or null anchor is an old-format stroke.
TEST(ValidateInkData, Anchors) {
  // Both prefixes are valid drawings left open after the anchor key; the loop adds the anchor and
  // the closing brace. As the drawing itself is valid, a refusal can be put down to the anchor.
  const std::string pen = R"({"pts":[[10,20,50]],"anchor":)";
  const std::string sticker = R"({"k":"heart","x":0,"y":0,"s":70,"anchor":)";
  // In a piece, s and e are offsets with s < e and e at most 60000, and e - s must equal the
  // length of q in UTF-16 units. So "𝄞" needs a span of 2, and "mei" with 4 to 8 is refused
  // because 3 is not 4. The anchor points have wider limits than the drawing: 100000 across and
  // 10000 down, in both directions.
  struct Case {
    const char* kind;
    const char* anchor;
    bool ok;
  } cases[] = {
      {"pen", "null", true},
      {"pen",
       R"({"t":"livre","p":[{"s":0,"e":8,"q":"Portanto","w":412,"pts":[[0,120,50],[412,118,50]]}]})",
       true},
      {"pen",  // two pieces, one per text line; offsets count UTF-16 units ("ção" is 3)
       R"({"t":"livre","p":[{"s":0,"e":3,"q":"ção","w":100,"pts":[[-100000,-10000,0]]},
           {"s":59999,"e":60000,"q":"x","w":100000,"pts":[[100000,10000,100]]}]})",
       true},
      {"pen", R"({"t":"livre","p":[{"s":0,"e":2,"q":"𝄞","w":50,"pts":[[0,0,0]]}]})", true},
      {"pen", R"([])", false},
      {"pen", R"("livre")", false},
      {"pen", R"({"p":[{"s":0,"e":1,"q":"a","w":1,"pts":[[0,0,0]]}]})", false},
      {"pen", R"({"t":"","p":[{"s":0,"e":1,"q":"a","w":1,"pts":[[0,0,0]]}]})", false},
      {"pen", R"({"t":"li
vre","p":[{"s":0,"e":1,"q":"a","w":1,"pts":[[0,0,0]]}]})",
       false},
      {"pen", R"({"t":7,"p":[{"s":0,"e":1,"q":"a","w":1,"pts":[[0,0,0]]}]})", false},
      {"pen", R"({"t":"livre","p":[]})", false},
      {"pen", R"({"t":"livre","p":[{"s":0,"e":1,"q":"a","w":1,"pts":[]}]})", false},
      {"pen", R"({"t":"livre","p":[{"s":0,"e":1,"q":"a","w":1}]})", false},
      {"pen", R"({"t":"livre","p":[{"s":2,"e":2,"q":"","w":1,"pts":[[0,0,0]]}]})", false},
      {"pen", R"({"t":"livre","p":[{"s":-1,"e":1,"q":"ab","w":1,"pts":[[0,0,0]]}]})", false},
      {"pen", R"({"t":"livre","p":[{"s":0,"e":60001,"q":"a","w":1,"pts":[[0,0,0]]}]})", false},
      {"pen", R"({"t":"livre","p":[{"s":0,"e":2,"q":"a","w":1,"pts":[[0,0,0]]}]})", false},
      {"pen", R"({"t":"livre","p":[{"s":0,"e":1,"q":"a","w":0,"pts":[[0,0,0]]}]})", false},
      {"pen", R"({"t":"livre","p":[{"s":0,"e":1,"q":"a","w":1,"pts":[[100001,0,0]]}]})", false},
      {"pen", R"({"t":"livre","p":[{"s":0,"e":1,"q":"a","w":1,"pts":[[0,-10001,0]]}]})", false},
      {"pen", R"({"t":"livre","p":[{"s":0,"e":1,"q":"a","w":1,"pts":[[0,0,101]]}]})", false},
      {"pen", R"({"t":"livre","p":[{"s":0.5,"e":1,"q":"a","w":1,"pts":[[0,0,0]]}]})", false},
      {"sticker", "null", true},
      {"sticker", R"({"t":"livre","s":4,"e":8,"q":"meio","w":190,"x":95,"y":60,"z":240})", true},
      {"sticker", R"({"t":"livre","s":4,"e":8,"q":"meio","w":190,"x":95,"y":60,"z":9})", false},
      {"sticker", R"({"t":"livre","s":4,"e":8,"q":"meio","w":190,"x":95,"y":60,"z":5001})", false},
      {"sticker", R"({"t":"livre","s":4,"e":8,"q":"meio","w":190,"x":95,"y":60})", false},
      {"sticker", R"({"t":"livre","s":4,"e":8,"q":"mei","w":190,"x":95,"y":60,"z":240})", false},
      {"sticker", R"({"s":4,"e":8,"q":"meio","w":190,"x":95,"y":60,"z":240})", false},
      {"sticker", R"({"t":"livre","s":4,"e":8,"q":"meio","w":190,"x":95,"y":10001,"z":240})",
       false},
      {"sticker",  // the pen's shape is not a sticker's
       R"({"t":"livre","p":[{"s":0,"e":1,"q":"a","w":1,"pts":[[0,0,0]]}]})", false},
  };
  for (const auto& c : cases) {
    // kind is a const char*, so it is wrapped in a string_view to compare the text; a plain ==
    // would compare addresses.
    const std::string data = (std::string_view(c.kind) == "pen" ? pen : sticker) + c.anchor + "}";
    EXPECT_EQ(validateInkData(c.kind, data).has_value(), c.ok) << c.kind << " " << c.anchor;
  }

  // Here the literal closes both the anchor and the sticker, so no brace is added.
  const auto parsed = validateInkData(
      "sticker",
      sticker + R"({"t":"livre","s":4,"e":8,"q":"meio","w":190,"x":95,"y":-60,"z":240}})");
  ASSERT_TRUE(parsed);
  // Checks each field at its place in the struct; the negative y shows that the sign survives
  // parsing.
  EXPECT_EQ(std::get<StickerData>(*parsed).anchor,
            (StickerAnchor{"livre", {4, 8, "meio", 190}, 95, -60, 240}));
}

// The pieces of one line share the line's 4000 points.
TEST(ValidateInkData, AnchorPiecesShareThePointLimit) {
  // Builds a pen drawing with one point of its own and an anchor of two pieces that hold first and
  // second points.
  const auto withPieces = [](std::size_t first, std::size_t second) {
    const json piece = {{"s", 0}, {"e", 1}, {"q", "a"}, {"w", 10}};
    json a = piece, b = piece;
    // pts is set even when the loop adds nothing, so a piece with no points would carry an empty
    // list instead of lacking the key.
    a["pts"] = json::array();
    b["pts"] = json::array();
    for (std::size_t i = 0; i < first; ++i) a["pts"].push_back({1, 2, 3});
    for (std::size_t i = 0; i < second; ++i) b["pts"].push_back({1, 2, 3});
    return json{{"pts", {{0, 0, 50}}}, {"anchor", {{"t", "livre"}, {"p", {a, b}}}}}.dump();
  };
  // 2000 + 2000 fills the limit exactly. The drawing's own point does not count towards it, or
  // this would be 4001 and refused.
  const auto full = validateInkData("pen", withPieces(2000, 2000));
  ASSERT_TRUE(full);
  const auto& anchor = *std::get<PenData>(*full).anchor;
  EXPECT_EQ(anchor.p.size(), 2u);
  EXPECT_EQ(anchor.p[1].pts.size(), 2000u);
  // Neither piece is over 4000 by itself; the sum, 4001, is what refuses the drawing.
  EXPECT_FALSE(validateInkData("pen", withPieces(2000, 2001)));
}

// Each text is valid for the other kind, so the kind alone causes the refusal. An unknown kind is
// refused even with a good point list.
TEST(ValidateInkData, KindDecidesTheShape) {
  const std::string sticker = R"({"k":"heart","x":0,"y":0,"s":100})";
  EXPECT_FALSE(validateInkData("pen", sticker));
  EXPECT_FALSE(validateInkData("sticker", R"({"pts":[[0,0,0]]})"));
  EXPECT_FALSE(validateInkData("marker", R"({"pts":[[0,0,0]]})"));
}

TEST(ValidateInkData, LengthCountsUtf16Units) {
  // Padding inside an ignored field: each "é" is 2 bytes but 1 code unit, each "𝄞" 4 bytes
  // and 2 units.
  const std::string head = R"({"k":"heart","x":0,"y":0,"s":100,"pad":")";
  const std::string tail = R"("})";
  // Repeats unit until the padding is units long, where width is how many UTF-16 units one copy
  // takes. The division rounds down, so an odd count with width 2 comes out one unit shorter.
  const auto withPad = [&](std::size_t units, const std::string& unit, std::size_t width) {
    std::string pad;
    for (std::size_t n = 0; n < units / width; ++n) pad += unit;
    return head + pad + tail;
  };
  // head and tail are plain ASCII, where one byte is one UTF-16 unit, so size() can be subtracted
  // from a limit counted in units.
  const std::size_t room = kInkMaxDataLength - head.size() - tail.size();
  // This text takes far more bytes than the limit allows units, so a check on the byte length
  // would wrongly refuse it.
  EXPECT_TRUE(validateInkData("sticker", withPad(room, "é", 1)));
  EXPECT_FALSE(validateInkData("sticker", withPad(room + 1, "é", 1)));
  EXPECT_TRUE(validateInkData("sticker", withPad(room, "\xF0\x9D\x84\x9E", 2)));
  // Adds 2 and not 1 because withPad rounds down: with an even room, room + 1 would give the same
  // padding as the accepted case. With room + 2 there is one more character whether room is even
  // or odd, which passes the limit.
  EXPECT_FALSE(validateInkData("sticker", withPad(room + 2, "\xF0\x9D\x84\x9E", 2)));
}

}  // namespace
}  // namespace kalamo::data
