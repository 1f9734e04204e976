#pragma once
// Shortening a text to a length budget for quoting it (ask sources), counted in UTF-16 code
// units, without leaving half a word at the cut.

#include <string>
#include <string_view>

namespace kalamo::text {

// Texts of at most `max` code units come back unchanged; longer ones are cut to `max` - 1, lose
// their last partial word (a final run of white space and what follows it), and end in "…".
std::string clipText(std::string_view text, int max = 700);

}  // namespace kalamo::text
