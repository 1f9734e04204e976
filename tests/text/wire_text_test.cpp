// What counts as text another program may keep: valid UTF-8 without NUL, in plain text and in
// the strings of a JSON text about to be sent.

#include "text/wire_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kalamo::text {
namespace {

TEST(WireText, ValidUtf8WithoutNulOnly) {
  const struct {
    const char* what;
    std::string text;
    bool wire;
  } cases[] = {
      {"empty", "", true},
      {"accents, an emoji and Hebrew", "Ação 🙂 שָׁלוֹם", true},
      {"a raw NUL", std::string("a\0b", 3), false},
      {"a lone continuation byte", "a\x80", false},
      {"a cut two-byte sequence at the end", "a\xC3", false},
      {"an overlong NUL", "\xC0\x80", false},
      {"a UTF-16 surrogate written as UTF-8", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(isWireText(c.text), c.wire);
  }
}

TEST(WireText, AJsonTextCarriesNoEscapedNulInAnyString) {
  const struct {
    const char* json;
    bool wire;
  } cases[] = {
      {R"({"body":"a\u0000b"})", false},
      {R"({"a\u0000":1})", false},
      {R"(["x", ["\u0000"]])", false},
      {R"({"body":"a\\u0000b"})", true},    // a backslash, then the letters u0000
      {R"({"body":"\"\\\u0000"})", false},  // quote, backslash, then a NUL
      {R"({"body":"\u00000"})", false},     // NUL then "0"
      {R"({"body":"\u0001 \u00e9 \u2028"})", true},
      {R"({"n":0,"u0000":"\\"})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(isWireJsonText(c.json), c.wire);
  }
  EXPECT_FALSE(isWireJsonText("{\"body\":\"Jo\xC3\x28o\"}"));
}

}  // namespace
}  // namespace kalamo::text
