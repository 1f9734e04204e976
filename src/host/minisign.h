#pragma once
// Verifying an update installer against its minisign signature before anything of it is used.
// minisign signs with Ed25519: the legacy form ("Ed") signs the file itself, the current form
// ("ED") signs its BLAKE2b-512 hash; both carry a trusted comment signed together with the
// signature. Keys and signatures are read as minisign writes them, or wrapped once more in Base64
// as update settings and release feeds carry them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalamo::host {

struct MinisignKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> publicKey{};
};

// A refused signature. The English text names the signature, which is how update failures are
// told apart (updater_error.h).
class SignatureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The public key from the .pub file's text, its key line alone, or the whole file in Base64.
// None when the text holds no Ed25519 minisign key.
std::optional<MinisignKey> parseMinisignKey(std::string_view text);

// Throws SignatureError unless `signature` (a .sig file's text, or that text in Base64) is a valid
// signature of `file` by `key`, trusted comment included, and returns that trusted comment. The
// file is read once, in pieces for the hashed form.
std::string verifyMinisign(const std::filesystem::path& file, std::string_view signature,
                           const MinisignKey& key);

}  // namespace kalamo::host
