/*
 * Checks that passwordLength accepts 8 to 1024 characters, both ends included, with one-, two- and
 * four-byte characters on either side of the limits.
 */
#include "text/password.h"

#include <gtest/gtest.h>

#include <string>

namespace kalamo::text {
namespace {

std::string times(const std::string& piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// The rule counts characters, not bytes: "á" is two bytes of UTF-8 and one character.
TEST(PasswordLength, CountsCharactersFromEightToOneThousandAndTwentyFour) {
  const struct {
    std::string password;
    PasswordLength expected;
  } cases[] = {
      {"", PasswordLength::tooShort},
      {"1234567", PasswordLength::tooShort},
      {"12345678", PasswordLength::ok},
      {times("á", 7), PasswordLength::tooShort},
      {times("á", 8), PasswordLength::ok},
      {times("🙂", 8), PasswordLength::ok},
      {times("a", 1024), PasswordLength::ok},
      {times("á", 1024), PasswordLength::ok},
      {times("a", 1025), PasswordLength::tooLong},
  };
  for (const auto& c : cases) {
    // The cut is made in bytes. Sixteen bytes hold exactly eight "á" or four "🙂", so the trace of
    // these cases never ends inside a character.
    SCOPED_TRACE(c.password.substr(0, 16) + " (" + std::to_string(c.password.size()) + " bytes)");
    EXPECT_EQ(passwordLength(c.password), c.expected);
  }
}

}  // namespace
}  // namespace kalamo::text
