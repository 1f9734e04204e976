/*
 * Makes attachment ids from a source of random bytes passed in as a function, and checks the form
 * of existing ids. The overload without arguments uses OpenSSL's generator.
 */
#include "data/attachment_id.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace kalamo::data {

RandomBytes systemRandomBytes() {
  return [](std::span<std::uint8_t> out) {
    // OpenSSL returns 1 only on success; anything else throws, so no id is built from unfilled
    // bytes.
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1)
      throw std::runtime_error("Não foi possível gerar um identificador aleatório.");
  };
}

std::string newAttachmentId(const RandomBytes& random) {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::array<std::uint8_t, kAttachmentIdLength> bytes{};
  random(bytes);
  std::string id;
  id.reserve(bytes.size());
  // Byte 26 gives "0", and byte 61 wraps to 25, "z".
  for (const auto byte : bytes) id += kAlphabet[byte % kAlphabet.size()];
  return id;
}

std::string newAttachmentId() { return newAttachmentId(systemRandomBytes()); }

bool isAttachmentId(std::string_view id) {
  if (id.size() < 6 || id.size() > 64) return false;
  for (const char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace kalamo::data
