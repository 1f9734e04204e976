#pragma once
// Strong numbers: the letter G (Greek) or H (Hebrew), four or five digits and an optional
// letter ("H0430", "G2316", "H1254A").

#include <string>
#include <string_view>

namespace kalamo::text {

// Exactly that shape; the leading letter must be upper case.
bool isStrong(std::string_view text);

// For display: the letter, the number without leading zeros and the optional letter in lower
// case ("H0430" -> "H430", "H1254A" -> "H1254a"). Any other text is returned unchanged.
std::string strongLabel(std::string_view text);

// "grc" for a number starting with G, else "hbo".
std::string_view strongLanguage(std::string_view strong);

}  // namespace kalamo::text
