/*
 * Counts a UTF-8 password's code points by skipping continuation bytes (10xxxxxx), so "é" counts
 * once; both limits themselves pass.
 */
#include "text/password.h"

namespace kalamo::text {

PasswordLength passwordLength(std::string_view password) {
  std::size_t characters = 0;
  for (const unsigned char c : password)
    if ((c & 0xC0) != 0x80) ++characters;
  if (characters < kMinPasswordLength) return PasswordLength::tooShort;
  if (characters > kMaxPasswordLength) return PasswordLength::tooLong;
  return PasswordLength::ok;
}

}  // namespace kalamo::text
