#include "server/text_field.h"

#include <unicode/utf8.h>

#include <cstdint>

#include "server/api_error.h"

namespace kalamo::server {

TextFault textFault(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) return TextFault::InvalidUtf8;
  TextFault fault = TextFault::None;
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);  // negative for an ill-formed sequence (overlong, surrogate, ...)
    if (c < 0) return TextFault::InvalidUtf8;
    if (c == 0) fault = TextFault::Nul;
  }
  return fault;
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
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return std::string(text.substr(0, at));
}

}  // namespace kalamo::server
