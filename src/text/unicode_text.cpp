/*
 * Converts between UTF-8 and ICU's UTF-16 strings; each result is a new string that owns its text.
 */
#include "text/unicode_text.h"

namespace kalamo::text::detail {

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace kalamo::text::detail
