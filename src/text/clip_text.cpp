/*
 * Measures in UTF-16 but trims in UTF-8: the cut is chosen on code units, then the head is
 * converted back and searched from its end for white space.
 */
#include "text/clip_text.h"

#include <unicode/utf16.h>

#include "text/books.h"
#include "text/snippet.h"
#include "text/spaces.h"
#include "text/unicode_text.h"
#include "text/utf16.h"

namespace kalamo::text {

std::string clipText(std::string_view text, int max) {
  const std::u16string units = utf16Of(text);
  if (units.size() <= static_cast<std::size_t>(max < 0 ? 0 : max)) return std::string(text);
  std::size_t cut = max > 1 ? static_cast<std::size_t>(max - 1) : 0;
  if (cut > 0 && U16_IS_LEAD(units[cut - 1])) --cut;  // never half a surrogate pair
  const std::string head = utf8Of(std::u16string_view(units).substr(0, cut));
  std::string_view kept = head;
  std::size_t wordStart = kept.size();
  while (wordStart > 0 && spaceBefore(kept, wordStart) == 0) {
    --wordStart;
    // Step over continuation bytes, so spaceBefore is asked only at code point boundaries.
    while (wordStart > 0 && (static_cast<unsigned char>(kept[wordStart]) & 0xC0) == 0x80)
      --wordStart;
  }
  // A head without white space brings wordStart to 0 and stays whole, cut inside its word.
  if (wordStart > 0) {
    while (const std::size_t n = spaceBefore(kept, wordStart)) wordStart -= n;
    kept = kept.substr(0, wordStart);
  }
  return std::string(kept) + std::string(kEllipsis);
}

}  // namespace kalamo::text
