#include "create/deck_file_name.h"

#include "text/spaces.h"

namespace kalamo::create {

std::string deckFileName(std::string_view title) {
  std::string name;
  name.reserve(title.size());
  for (std::size_t i = 0; i < title.size(); ++i) {
    const char c = title[i];
    if (title.substr(i, 3) == "\u2013") {
      name.push_back('-');
      i += 2;
    } else if (c == ':') {
      name.push_back(',');
    } else if (c == '\\' || c == '/' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
               c == '|') {
      continue;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      // Line breaks and other control characters are refused by file systems too.
      name.push_back(' ');
    } else {
      name.push_back(c);
    }
  }
  std::string_view kept = text::trimSpaces(name);
  // A name of dots alone would be hidden or mean a folder.
  if (kept.find_first_not_of('.') == std::string_view::npos) kept = "Apresentação";
  return std::string(kept) + ".pptx";
}

}  // namespace kalamo::create
