/*
 * Checks how segmentByMarks cuts a text at the edges of its marks into runs that carry the
 * highlight color, underline color and line style in force there. The runs follow text order and
 * together spell the whole text, even when no mark applies. Offsets count UTF-16 units, and a
 * segment's JSON form is checked last.
 */
#include "data/segment_marks.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kalamo::data {
namespace {

// The end is exclusive: mark(0, 10, ...) covers "abcdefghij". Without a line argument the mark has
// no line style, which for an underline means a plain one.
TextMark mark(std::int64_t start, std::int64_t end, std::string style, std::string color,
              std::optional<std::string> line = std::nullopt) {
  TextMark m;
  m.start = start;
  m.end = end;
  m.style = std::move(style);
  m.color = std::move(color);
  m.lineStyle = std::move(line);
  return m;
}

const std::string kVerse = "abcdefghijklmnopqrst";  // 20 characters

TEST(SegmentByMarks, OverlappingHighlightAndUnderline) {
  const auto segments = segmentByMarks(
      kVerse, {mark(0, 10, "highlight", "yellow"), mark(5, 15, "underline", "blue", "wavy")});
  // The edges 0, 5, 10 and 15 give four runs: highlight alone, both marks, underline alone, then
  // nothing.
  const std::vector<TextSegment> expected = {
      {"abcde", "yellow", std::nullopt, std::nullopt},
      {"fghij", "yellow", "blue", "wavy"},
      {"klmno", std::nullopt, "blue", "wavy"},
      {"pqrst", std::nullopt, std::nullopt, std::nullopt},
  };
  EXPECT_EQ(segments, expected);
}

TEST(SegmentByMarks, MarksOutsideTheTextAreIgnoredOrClipped) {
  EXPECT_EQ(segmentByMarks(kVerse, {mark(25, 30, "highlight", "pink")}),
            std::vector<TextSegment>{{kVerse}});
  // Offset 20 is the length of the text, one past the last character, so this mark covers nothing.
  EXPECT_EQ(segmentByMarks(kVerse, {mark(20, 22, "highlight", "pink")}),
            std::vector<TextSegment>{{kVerse}});
  // A negative start drops the whole mark; it is not clipped to 0 the way a long end is clipped
  // below.
  EXPECT_EQ(segmentByMarks(kVerse, {mark(-1, 5, "highlight", "pink")}),
            std::vector<TextSegment>{{kVerse}});
  EXPECT_EQ(segmentByMarks(kVerse, {mark(6, 6, "highlight", "pink")}),
            std::vector<TextSegment>{{kVerse}});
  const std::vector<TextSegment> clipped = {{"abcdefghijklmno"}, {"pqrst", "green"}};
  EXPECT_EQ(segmentByMarks(kVerse, {mark(15, 30, "highlight", "green")}), clipped);
  // An empty text still gives one empty segment, not an empty list.
  EXPECT_EQ(segmentByMarks("", {mark(0, 3, "highlight", "green")}), std::vector<TextSegment>{{""}});
}

TEST(SegmentByMarks, LaterMarkOfTheSameStyleWins) {
  const auto segments = segmentByMarks(
      kVerse, {mark(0, 20, "underline", "blue", "double"), mark(0, 10, "underline", "pink"),
               mark(0, 20, "highlight", "green"), mark(5, 10, "highlight", "purple")});
  // List order decides, not length or position. The second underline wins on 0 to 10, and past it
  // the first one shows again with its double line.
  const std::vector<TextSegment> expected = {
      {"abcde", "green", "pink", std::nullopt},  // plain underline clears the line style
      {"fghij", "purple", "pink", std::nullopt},
      {"klmnopqrst", "green", "blue", "double"},
  };
  EXPECT_EQ(segments, expected);
}

TEST(SegmentByMarks, OffsetsCountUtf16Units) {
  // "ação 𝄞 fé": the clef takes two code units, accented letters one.
  const std::string text = "a\xC3\xA7\xC3\xA3o \xF0\x9D\x84\x9E f\xC3\xA9";
  // "ação " takes units 0 to 4, the clef 5 and 6, the space 7 and "fé" 8 and 9. That is 10 units
  // against 15 bytes, so byte offsets would cut elsewhere.
  const auto segments =
      segmentByMarks(text, {mark(5, 7, "highlight", "yellow"), mark(8, 10, "underline", "blue")});
  const std::vector<TextSegment> expected = {
      {"a\xC3\xA7\xC3\xA3o "},
      {"\xF0\x9D\x84\x9E", "yellow"},
      {" "},
      {"f\xC3\xA9", std::nullopt, "blue"},
  };
  EXPECT_EQ(segments, expected);
}

TEST(SegmentByMarks, JsonLeavesOutUnsetEntries) {
  const nlohmann::json j = TextSegment{"abc", std::nullopt, "blue", "wavy"};
  EXPECT_EQ(j, (nlohmann::json{{"text", "abc"}, {"underline", "blue"}, {"line", "wavy"}}));
}

}  // namespace
}  // namespace kalamo::data
