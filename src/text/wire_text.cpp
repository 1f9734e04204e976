#include "text/wire_text.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace kalamo::text {

namespace {

bool isValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t length = text.size();
  for (std::size_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace

bool isWireText(std::string_view text) {
  return text.find('\0') == std::string_view::npos && isValidUtf8(text);
}

bool isWireJsonText(std::string_view json) {
  if (!isWireText(json)) return false;
  // JSON has backslashes only inside strings, each escaping the next character: "u0000" after an
  // odd run of them is the escape of U+0000, after an even run it is plain letters.
  for (std::size_t at = json.find("u0000"); at != std::string_view::npos;
       at = json.find("u0000", at + 1)) {
    std::size_t run = 0;
    while (run < at && json[at - run - 1] == '\\') ++run;
    if (run % 2 == 1) return false;
  }
  return true;
}

}  // namespace kalamo::text
