#pragma once
// Text as the server takes it in: valid UTF-8 without the NUL character, in every field of every
// request (JSON bodies, the path and the query) on both database engines. Lengths count Unicode
// characters (code points), and a cut never splits one.

#include <cstddef>
#include <string>
#include <string_view>

namespace kalamo::server {

enum class TextFault { None, Nul, InvalidUtf8 };
TextFault textFault(std::string_view text);

// True when JSON text escapes half of a surrogate pair alone ("\ud800"), which no UTF-8 text
// can hold; for telling that fault apart when the text does not parse.
bool escapesLoneSurrogate(std::string_view json);

// The 400 for a field holding `fault` (Portuguese, naming the field).
[[noreturn]] void refuseText(TextFault fault, std::string_view field);
// Throws that 400 unless `text` is clean.
void requireCleanText(std::string_view text, std::string_view field);

// Unicode characters (code points) in UTF-8 text.
std::size_t characterCount(std::string_view text);
// The first `count` characters.
std::string characterPrefix(std::string_view text, std::size_t count);

}  // namespace kalamo::server
