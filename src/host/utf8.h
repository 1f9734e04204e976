#pragma once
// UTF-8 checks for text that comes from outside (database columns, file names) before it is
// handed to JSON, which only carries valid Unicode.

#include <string>
#include <string_view>

namespace kalamo::host {

bool is_valid_utf8(std::string_view bytes);

// `bytes` with every ill-formed sequence replaced by U+FFFD, one replacement per maximal
// ill-formed subpart (the usual "lossy" decoding).
std::string to_valid_utf8(std::string_view bytes);

}  // namespace kalamo::host
