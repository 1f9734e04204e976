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
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') {
      inString = !inString;
    } else if (inString && c == '\\') {
      if (json.substr(i + 1, 5) == "u0000") return false;
      ++i;  // the escaped character, so an escaped quote does not end the string
    }
  }
  return true;
}

}  // namespace kalamo::text
