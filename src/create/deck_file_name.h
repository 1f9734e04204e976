#pragma once
// The file name a deck is saved under: the title with the characters file systems refuse
// replaced or removed, and ".pptx".

#include <string>
#include <string_view>

namespace kalamo::create {

// "Romanos 8:1–4" -> "Romanos 8,1-4.pptx"; a title that leaves nothing -> "Apresentação.pptx".
std::string deckFileName(std::string_view title);

}  // namespace kalamo::create
