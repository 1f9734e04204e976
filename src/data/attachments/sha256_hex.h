#pragma once
// The SHA-256 digest that identifies an attachment's bytes.

#include <string>
#include <string_view>

namespace kalamo::data {

// 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace kalamo::data
