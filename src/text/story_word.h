#pragma once
// How a word of the Hebrew or Greek text is captioned on the home screen's word story: its
// surface form without the paragraph mark and punctuation that follow it in the source, its
// English gloss without trailing punctuation, a dictionary gloss with a capital first letter.

#include <string>
#include <string_view>

namespace kalamo::text {

// A trailing space plus a Hebrew pe or samekh (the open and closed paragraph marks) is removed,
// then trailing punctuation and white space.
std::string storyWordTitle(std::string_view surface);

// Trailing spaces, commas, full stops, semicolons and colons removed.
std::string trimGloss(std::string_view gloss);

// The first character upper-cased (Unicode simple case mapping).
std::string upperFirst(std::string_view text);

}  // namespace kalamo::text
