/*
 * Draws sixteen random bytes from OpenSSL, forces the version and variant bits and prints them as
 * hyphenated lower-case hex; a failed draw throws, so no identifier is built from unfilled bytes.
 */
#include "data/ids.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace kalamo::data {
namespace {

void fillRandom(unsigned char* out, std::size_t n) {
  if (RAND_bytes(out, static_cast<int>(n)) != 1)
    throw std::runtime_error("Não foi possível gerar um identificador aleatório");
}

}  // namespace

std::string randomUuidV4() {
  std::array<unsigned char, 16> b{};
  fillRandom(b.data(), b.size());
  // The low nibble stays random: 0xF7 becomes 0x47, so the third group starts with 4.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[b[i] >> 4]);
    out.push_back(kHex[b[i] & 0x0F]);
  }
  return out;
}

}  // namespace kalamo::data
