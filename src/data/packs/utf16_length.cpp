/*
 * Measures and cuts UTF-8 from its lead bytes alone, without decoding or validating, so the
 * results are meaningful for well-formed text.
 */
#include "data/packs/utf16_length.h"

namespace kalamo::data {

namespace {

// Must be given a lead byte: a continuation byte such as 0x85 would be taken for a two-byte lead.
std::size_t sequenceBytes(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
  }
  return units;
}

std::string utf16Prefix(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t bytes = sequenceBytes(static_cast<unsigned char>(text[i]));
    const std::size_t width = bytes == 4 ? 2 : 1;
    // With 2 units allowed, "a" followed by an emoji stops after "a": 1 + 2 exceeds 2.
    if (used + width > units) break;
    used += width;
    i += bytes;
  }
  // A truncated last sequence can carry i past the end, hence the minimum.
  return std::string(text.substr(0, std::min(i, text.size())));
}

}  // namespace kalamo::data
