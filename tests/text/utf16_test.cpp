// The check that a file's bytes are UTF-8 before they become a note.

#include "text/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace kalamo::text {
namespace {

TEST(WellFormedUtf8, AcceptsEveryCharacterAndRefusesEveryMalformedSequence) {
  const struct {
    std::string bytes;
    bool ok;
  } cases[] = {
      {"", true},
      {"Graça, João 3:16 — «amor» 愛 𝄞", true},
      {"cora\xE7\xE3o", false},        // Latin-1
      {"\xC3", false},                 // cut after the first byte
      {"\xE2\x80", false},             // cut inside a three-byte sequence
      {"\xC0\xAF", false},             // overlong "/"
      {"\xE0\x80\xAF", false},         // overlong, three bytes
      {"\xED\xA0\x80", false},         // a surrogate
      {"\xF4\x90\x80\x80", false},     // past U+10FFFF
      {"\x80", false},                 // a lone continuation byte
      {std::string("a\0b", 3), true},  // NUL is a character
  };
  for (const auto& c : cases) EXPECT_EQ(isWellFormedUtf8(c.bytes), c.ok) << c.bytes;
}

}  // namespace
}  // namespace kalamo::text
