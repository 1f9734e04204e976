#pragma once
// White space as JavaScript's String.prototype.trim and \s understand it (ASCII and Unicode
// spaces, line breaks, U+FEFF), over UTF-8 text.

#include <cstddef>
#include <string>
#include <string_view>

namespace kalamo::text {

// The byte length of the space at / ending at `pos`, or 0.
std::size_t spaceAt(std::string_view text, std::size_t pos);
std::size_t spaceBefore(std::string_view text, std::size_t pos);
// The text without the spaces at both ends.
std::string_view trimSpaces(std::string_view text);
// The text with every run of spaces made one " " and the ends trimmed.
std::string collapseSpaces(std::string_view text);

}  // namespace kalamo::text
