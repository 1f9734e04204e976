/*
 * Runs one table through the shape check for Strong numbers and the label made from them, where
 * text that fails the check must come back unchanged as its own label, then checks the language
 * code for each initial letter.
 */
#include "text/strong.h"

#include <gtest/gtest.h>

#include <vector>

namespace kalamo::text {
namespace {

TEST(Strong, ShapeAndLabel) {
  struct Case {
    const char* text;
    bool strong;
    const char* label;
  };
  // The accepted rows have four or five digits and at most one capital suffix. Leading zeros go
  // but one digit stays, so H0000 gives H0, and H1254A ends in a small a.
  for (const Case& c : std::vector<Case>{{"H0430", true, "H430"},
                                         {"G2316", true, "G2316"},
                                         {"H1254A", true, "H1254a"},
                                         {"G00025", true, "G25"},
                                         {"H0000", true, "H0"},
                                         {"h0430", false, "h0430"},
                                         {"G123", false, "G123"},
                                         {"G123456", false, "G123456"},
                                         {"G2316AB", false, "G2316AB"},
                                         {"G2316 ", false, "G2316 "},
                                         {"", false, ""}}) {
    EXPECT_EQ(isStrong(c.text), c.strong) << c.text;
    EXPECT_EQ(strongLabel(c.text), c.label) << c.text;
  }
  EXPECT_EQ(strongLanguage("G2316"), "grc");
  EXPECT_EQ(strongLanguage("H0430"), "hbo");
}

}  // namespace
}  // namespace kalamo::text
