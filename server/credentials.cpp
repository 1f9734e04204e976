/*
 * Wraps libsodium for password hashes, random tokens and their digests, and tidies and checks
 * e-mail addresses. initCredentials has to run before the functions that use the library.
 */
#include "server/credentials.h"

#include <sodium.h>

#include <stdexcept>

namespace kalamo::server {

namespace {

std::string hex(const unsigned char* bytes, std::size_t n) {
  // One byte more than the digits, for the NUL that sodium_bin2hex writes; pop_back removes it.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}

}  // namespace

void initCredentials() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string hashPassword(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  // The result carries its own random salt and cost limits, so equal passwords give different
  // strings and only verifyPassword can compare them.
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return out;
}

bool verifyPassword(const std::string& hash, std::string_view password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string newToken() { return randomHex(32); }

std::string tokenHash(std::string_view token) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  // Unsalted, so a token always gives the same digest and can be looked up by it. The hex text is
  // hashed, not the bytes behind it.
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return hex(digest, sizeof digest);
}

std::string randomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string normalizeEmail(std::string_view email) {
  const auto first = email.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = email.find_last_not_of(" \t\r\n");
  std::string out(email.substr(first, last - first + 1));
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool plausibleEmail(const std::string& email) {
  if (email.size() > 254) return false;
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos)
    return false;
  const auto dot = email.find('.', at + 2);
  if (dot == std::string::npos || dot + 1 >= email.size()) return false;
  // Unsigned, so that UTF-8 bytes above 0x7f are not taken for negative values and refused.
  for (unsigned char c : email)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace kalamo::server
