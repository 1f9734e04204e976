/*
 * Validates and measures text in single passes over the bytes, with no state kept between calls.
 * requireCleanText runs textFault and hands a fault to refuseText, which throws. The count and the
 * cut look only at lead bytes, so their results are code points only for valid UTF-8.
 */
#include "server/text_field.h"

#include <unicode/utf8.h>

#include <cstdint>

#include "server/api_error.h"

namespace kalamo::server {

TextFault textFault(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  // U8_NEXT indexes with 32-bit integers, so longer text is refused before the narrowed length is
  // used.
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) return TextFault::InvalidUtf8;
  TextFault fault = TextFault::None;
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);  // negative for an ill-formed sequence (overlong, surrogate, ...)
    if (c < 0) return TextFault::InvalidUtf8;
    // The scan goes on after a NUL, so ill-formed bytes later in the text outrank it.
    if (c == 0) fault = TextFault::Nul;
  }
  return fault;
}

namespace {

// The value of the escape "\uXXXX" at `at`, or -1.
int escapedUnit(std::string_view s, std::size_t at) {
  // An offset past the end gives -1 too, so the caller can probe for a second escape without a
  // bounds check.
  if (at + 6 > s.size() || s[at] != '\\' || s[at + 1] != 'u') return -1;
  int v = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = s[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

bool escapesLoneSurrogate(std::string_view json) {
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (json[i] != '\\') continue;
    const int unit = escapedUnit(json, i);
    if (unit < 0) {
      ++i;  // another escape ("\\", "\n", ...): its second character is not a backslash
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int next = escapedUnit(json, i + 6);
      if (next < 0xDC00 || next > 0xDFFF) return true;
      i += 11;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return true;
    } else {
      i += 5;
    }
  }
  return false;
}

void refuseText(TextFault fault, std::string_view field) {
  const std::string name(field);
  if (fault == TextFault::Nul)
    throw badRequest("O campo “" + name + "” contém o caractere nulo, que não é aceito.");
  throw badRequest("O campo “" + name + "” não é um texto UTF-8 válido.");
}

void requireCleanText(std::string_view text, std::string_view field) {
  if (const TextFault f = textFault(text); f != TextFault::None) refuseText(f, field);
}

std::size_t characterCount(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string characterPrefix(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size(); ++at) {
    // Stops at the lead byte after the last wanted character: "aéb" with count 2 breaks at byte 3
    // and keeps both bytes of "é".
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return std::string(text.substr(0, at));
}

}  // namespace kalamo::server
