/*
 * Measures and cuts UTF-8 from its lead bytes alone, and leaves validation and conversion to ICU.
 * Counting and cutting use the same widths, two units for a four-byte sequence and one for any
 * other, so on well-formed text a prefix agrees with the count.
 */
#include "text/utf16.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>

namespace kalamo::text {

namespace {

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
    // With units = 2, a letter followed by an emoji stops here at 1 + 2 > 2, and the letter alone
    // is returned.
    if (used + width > units) break;
    used += width;
    i += bytes;
  }
  // A sequence cut short at the end of the text can carry i past it.
  return std::string(text.substr(0, std::min(i, text.size())));
}

bool isWellFormedUtf8(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // Without a buffer ICU just counts, so non-empty well-formed text ends in a buffer overflow
  // status. That is why the two errors are named below instead of testing for any failure.
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  return status != U_INVALID_CHAR_FOUND && status != U_ILLEGAL_ARGUMENT_ERROR;
}

std::u16string utf16Of(std::string_view text) {
  std::u16string out(text.size(), u'\0');  // never more code units than bytes
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  // A failed conversion gives an empty string.
  out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return out;
}

std::string utf8Of(std::u16string_view text) {
  std::string out(text.size() * 3, '\0');  // never more than three bytes per code unit
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return out;
}

}  // namespace kalamo::text
