#pragma once
// The account password's length rule, the same for the program (which refuses a short password
// before asking the server) and for the sync server: 8 to 1024 characters (code points).

#include <cstddef>
#include <string_view>

namespace kalamo::text {

inline constexpr std::size_t kMinPasswordLength = 8;
inline constexpr std::size_t kMaxPasswordLength = 1024;

enum class PasswordLength { ok, tooShort, tooLong };

// The UTF-8 password's length against the rule.
PasswordLength passwordLength(std::string_view password);

}  // namespace kalamo::text
