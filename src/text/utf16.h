#pragma once
// UTF-8 text measured and cut in UTF-16 code units, the unit of the interface's strings, and the
// conversions between the two.

#include <cstddef>
#include <string>
#include <string_view>

namespace kalamo::text {

std::size_t utf16Length(std::string_view text);
// The first `units` UTF-16 code units, never splitting a character: a surrogate pair that would
// be cut is left out whole.
std::string utf16Prefix(std::string_view text, std::size_t units);

// Well-formed UTF-8 (ICU's check: no overlong forms, surrogates, or code points past U+10FFFF).
bool isWellFormedUtf8(std::string_view text);

// UTF-8 to UTF-16; each invalid byte sequence becomes U+FFFD.
std::u16string utf16Of(std::string_view text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8Of(std::u16string_view text);

}  // namespace kalamo::text
