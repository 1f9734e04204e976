#pragma once
// Secrets as the server keeps them: passwords hashed with Argon2id (libsodium's
// crypto_pwhash_str, salt and costs inside the text), bearer tokens of 32 random bytes of which
// only the SHA-256 is stored, and random ids.

#include <string>
#include <string_view>

namespace kalamo::server {

// Must run once before any other call (libsodium's start-up); safe to call again.
void initCredentials();

std::string hashPassword(std::string_view password);
bool verifyPassword(const std::string& hash, std::string_view password);

// 32 random bytes as 64 lower-case hex digits: what the client holds.
std::string newToken();
// SHA-256 of the token as hex: what the database holds.
std::string tokenHash(std::string_view token);

// `bytes` random bytes as lower-case hex.
std::string randomHex(std::size_t bytes);

// E-mail as accounts are keyed: surrounding white space removed, ASCII letters in lower case.
std::string normalizeEmail(std::string_view email);
// A plausible address: one "@" with text on both sides and a dot in the domain, no spaces,
// at most 254 bytes.
bool plausibleEmail(const std::string& email);

}  // namespace kalamo::server
