#pragma once
// Canonical composition: the form text is typed and pasted in, so that a copied word and the same
// word typed by the user are the same code points.

#include <string>
#include <string_view>

namespace kalamo::text {

// The text in Unicode normalisation form C. Invalid UTF-8 sequences become U+FFFD.
std::string toNfc(std::string_view text);

}  // namespace kalamo::text
