#pragma once
// Locale-aware comparison of UTF-8 texts in Portuguese (ICU collator for "pt"), used wherever
// translations and languages are put in order for the user.

#include <string_view>

namespace kalamo::data {

// Negative, zero or positive as `a` sorts before, with or after `b`.
int comparePortuguese(std::string_view a, std::string_view b);

}  // namespace kalamo::data
