/*
 * Checks how text such as "Jo 3:16, 18" becomes a list of passage spans and how a span is written
 * back as text. The parameterised cases compare the whole result of parsePassages with the
 * expected list, where an empty list stands for a refusal. The second test takes spans through
 * formatPassage and openingReference and then parses the written form again, so writer and reader
 * are held to one notation.
 */
#include "text/passages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kalamo::text {
namespace {

// A single verse is a span whose two ends are equal, so verse() repeats its chapter and verse.
PassageSpan verses(int book, int chapter, int verseStart, int chapterEnd, int verseEnd) {
  return {book, chapter, verseStart, chapterEnd, verseEnd};
}
PassageSpan verse(int book, int chapter, int v) { return verses(book, chapter, v, chapter, v); }
// Whole chapters leave both verse fields empty. One chapter has equal ends: "Rm 8" is chapters(45,
// 8, 8).
PassageSpan chapters(int book, int chapter, int chapterEnd) {
  return {book, chapter, std::nullopt, chapterEnd, std::nullopt};
}

std::string show(const std::vector<PassageSpan>& spans) {
  std::string out;
  for (const PassageSpan& s : spans) out += (out.empty() ? "" : "; ") + formatPassage(s);
  return out.empty() ? "none" : out;
}

struct PassagesCase {
  const char* text;
  std::vector<PassageSpan> expected;  // empty: not passages
};

class ParsePassages : public ::testing::TestWithParam<PassagesCase> {};

TEST_P(ParsePassages, ReadsEveryPassageOrNone) {
  const PassagesCase& c = GetParam();
  const auto got = parsePassages(c.text, {.lang = "pt"});
  EXPECT_EQ(got, c.expected) << "\"" << c.text << "\" gave " << show(got);
}

// A bare number in a list takes its meaning from what precedes it: 18 in "Jo 3:16, 18" is a verse
// of chapter 3, but 9 in "Mt 5-7, 9" is a chapter. "Judas 3, 5" gives verses of chapter 1. A
// trailing semicolon is accepted, a trailing comma is not.
INSTANTIATE_TEST_SUITE_P(
    RangesAndLists, ParsePassages,
    ::testing::Values(
        PassagesCase{"Jo 3:16", {verse(43, 3, 16)}}, PassagesCase{"Mt 5-7", {chapters(40, 5, 7)}},
        PassagesCase{"Mt 5 – 7", {chapters(40, 5, 7)}},
        PassagesCase{"Gn 1:1–2:3", {verses(1, 1, 1, 2, 3)}},
        PassagesCase{"Gn 1:1-1:5", {verses(1, 1, 1, 1, 5)}},
        PassagesCase{"Jo 3:16, 18", {verse(43, 3, 16), verse(43, 3, 18)}},
        PassagesCase{"Jo 3:16,18-20", {verse(43, 3, 16), verses(43, 3, 18, 3, 20)}},
        PassagesCase{"Jo 3:16, 4:2", {verse(43, 3, 16), verse(43, 4, 2)}},
        PassagesCase{"Jo 3,16,18", {verse(43, 3, 16), verse(43, 3, 18)}},
        PassagesCase{"Mt 5:3-12; 6:9-13", {verses(40, 5, 3, 5, 12), verses(40, 6, 9, 6, 13)}},
        PassagesCase{"Jo 3:16; Rm 8:28", {verse(43, 3, 16), verse(45, 8, 28)}},
        PassagesCase{"Sl 1; 23", {chapters(19, 1, 1), chapters(19, 23, 23)}},
        PassagesCase{"Mt 5-7, 9", {chapters(40, 5, 7), chapters(40, 9, 9)}},
        PassagesCase{"Rm 8;", {chapters(45, 8, 8)}},
        PassagesCase{"Judas 3, 5", {verse(65, 1, 3), verse(65, 1, 5)}},
        PassagesCase{"Romanos; Rute 1", {{45, {}, {}, {}, {}}, chapters(8, 1, 1)}},
        // Any part that is not a passage refuses the whole text.
        PassagesCase{"Mt 7-5", {}}, PassagesCase{"Gn 2:3-1:1", {}}, PassagesCase{"Mt 5-6:3", {}},
        PassagesCase{"Jo 3:16, x", {}}, PassagesCase{"3:16; Jo 3", {}},
        PassagesCase{"Jo 3:16; amor", {}}, PassagesCase{"Jo 3:16,", {}},
        PassagesCase{"Jo 3:16--18", {}}, PassagesCase{"Jo 3:16, 0", {}}, PassagesCase{"amor", {}},
        PassagesCase{" ; ", {}}));

TEST(FormatPassage, WritesRangesAcrossChaptersAndWhereTheReaderOpensThem) {
  struct Case {
    PassageSpan span;
    const char* text;
    // A span over several chapters opens at its first chapter without verses, so 1:1-2:3 opens at
    // chapter 1. Within one chapter the verses are kept.
    PassageRef opening;
  };
  const Case cases[] = {
      {chapters(40, 5, 7), "Mateus 5-7", {40, 5, {}, {}}},
      {verses(1, 1, 1, 2, 3), "Gênesis 1:1-2:3", {1, 1, {}, {}}},
      {verses(43, 3, 16, 3, 18), "João 3:16-18", {43, 3, 16, 18}},
      {chapters(45, 8, 8), "Romanos 8", {45, 8, {}, {}}},
      {{45, {}, {}, {}, {}}, "Romanos", {45, {}, {}, {}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatPassage(c.span), c.text);
    EXPECT_EQ(openingReference(c.span), c.opening) << c.text;
    // What is written reads back as the same passage.
    EXPECT_EQ(parsePassages(c.text), std::vector{c.span}) << c.text;
  }
  // The stored form has a hyphen and the displayed form an en dash.
  EXPECT_EQ(displayReference(formatPassage(verses(1, 1, 1, 2, 3))), "Gênesis 1:1–2:3");
}

}  // namespace
}  // namespace kalamo::text
