/*
 * Finds white space in UTF-8 text by decoding one code point at a time and testing it against a
 * fixed set. The two probes return a byte length, which the trimming and collapsing loops use both
 * as their stop condition and as their step. Malformed bytes decode to a negative value, so they
 * count as text and are kept.
 */
#include "text/spaces.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kalamo::text {

namespace {

// The code point that starts at `pos` and its byte length; invalid bytes give (-1, 1).
std::pair<UChar32, std::size_t> codePointAt(std::string_view text, std::size_t pos) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t limit = std::min(text.size(), pos + 4);
  auto i = static_cast<std::int32_t>(pos);
  UChar32 c;
  U8_NEXT(s, i, static_cast<std::int32_t>(limit), c);
  return {c, static_cast<std::size_t>(i) - pos};
}

bool isJsSpace(UChar32 c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

std::size_t spaceAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  const auto [c, n] = codePointAt(text, pos);
  return isJsSpace(c) ? n : 0;
}

std::size_t spaceBefore(std::string_view text, std::size_t pos) {
  if (pos == 0 || pos > text.size()) return 0;
  std::size_t start = pos - 1;
  while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
    --start;
  // The length must match exactly: in a space followed by a stray 0x80, the walk back stops at the
  // space, whose length 1 is not 2, so the answer is 0.
  return spaceAt(text, start) == pos - start ? pos - start : 0;
}

std::string_view trimSpaces(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (std::size_t n = spaceAt(text, begin)) begin += n;
  while (end > begin) {
    const std::size_t n = spaceBefore(text, end);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

std::string collapseSpaces(std::string_view text) {
  std::string out;
  bool pendingSpace = false;
  std::size_t i = 0;
  while (i < text.size()) {
    if (const std::size_t n = spaceAt(text, i); n > 0) {
      // A run is only remembered here and written before the next text byte, so spaces at either
      // end vanish: " a  b " gives "a b".
      pendingSpace = !out.empty();
      i += n;
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += text[i++];
  }
  return out;
}

}  // namespace kalamo::text
