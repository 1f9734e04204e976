#pragma once
// Lengths and cuts of UTF-8 text counted in UTF-16 code units, the unit of the interface's
// strings.

#include <cstddef>
#include <string>
#include <string_view>

namespace kalamo::data {

std::size_t utf16Length(std::string_view text);
// The first `units` UTF-16 code units, never splitting a character: a surrogate pair that would
// be cut is left out whole.
std::string utf16Prefix(std::string_view text, std::size_t units);

}  // namespace kalamo::data
