/*
 * Checks a file against a detached minisign signature with libsodium. The key and signature
 * parsers both unwrap the text, split it into lines and decode the Base64 records into fixed-size
 * arrays. verifyMinisign then compares key ids, checks the signature over the file or its hash,
 * and checks a second signature over the first one joined with the trusted comment. The comment is
 * returned only after both hold.
 */
#include "host/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace kalamo::host {

namespace {

constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// Gives nothing unless the whole text is padded standard Base64; spaces, tabs and line ends are
// skipped. sodium_init may be called repeatedly, and only a negative result is a failure. Decoded
// data is shorter than its text, so a buffer of the text's size is enough and is cut to length
// afterwards.
std::optional<std::string> fromBase64(std::string_view text) {
  if (sodium_init() < 0) return std::nullopt;
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), " \t\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

// The views point into `text`, which must outlive them. "a\r\nb\n" gives "a" and "b": a final
// newline adds no empty line, but blank lines in between are kept, so line positions stay true.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

// minisign's own text, or that text in Base64 (a text without "comment:" that decodes to one).
std::string unwrapped(std::string_view text) {
  // A colon is not a Base64 character, so text with "comment:" cannot be the wrapped form. A bare
  // key line decodes to raw bytes instead of minisign's text and is returned as it came.
  if (text.find("comment:") == std::string_view::npos)
    if (auto inner = fromBase64(text); inner && inner->find("comment:") != std::string::npos)
      return *inner;
  return std::string(text);
}

struct Signature {
  bool prehashed = false;
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 64> signature{};
  std::string trustedComment;
  std::array<std::uint8_t, 64> globalSignature{};
};

Signature parseSignature(std::string_view text) {
  // Owns the characters that the views in `all` point to.
  const std::string own = unwrapped(text);
  const auto all = lines(own);
  // untrusted comment, signature, trusted comment, global signature
  if (all.size() < 4 || all[2].substr(0, kTrustedPrefix.size()) != kTrustedPrefix)
    throw SignatureError("malformed minisign signature");
  const auto sig = fromBase64(all[1]);
  const auto global = fromBase64(all[3]);
  // The record is 2 algorithm bytes, 8 of key id and 64 of signature, 74 in all. The fixed offsets
  // in the copies below rely on this check.
  if (!sig || sig->size() != 2 + 8 + 64 || !global || global->size() != 64)
    throw SignatureError("malformed minisign signature (base64)");
  Signature s;
  const std::string_view algorithm(sig->data(), 2);
  // The two marks differ only in letter case, so this comparison must stay case-sensitive.
  if (algorithm == "ED")
    s.prehashed = true;
  else if (algorithm != "Ed")
    throw SignatureError("unsupported minisign signature algorithm");
  std::memcpy(s.keyId.data(), sig->data() + 2, 8);
  std::memcpy(s.signature.data(), sig->data() + 10, 64);
  s.trustedComment = std::string(all[2].substr(kTrustedPrefix.size()));
  std::memcpy(s.globalSignature.data(), global->data(), 64);
  return s;
}

}  // namespace

std::optional<MinisignKey> parseMinisignKey(std::string_view text) {
  const std::string own = unwrapped(text);
  for (std::string_view line : lines(own)) {
    // The first line that is neither blank nor a comment decides: if it is not a 42-byte "Ed"
    // record, the search ends without a key.
    if (line.empty() || line.find("comment:") != std::string_view::npos) continue;
    const auto raw = fromBase64(line);
    if (!raw || raw->size() != 2 + 8 + 32 || raw->substr(0, 2) != "Ed") return std::nullopt;
    MinisignKey key;
    std::memcpy(key.keyId.data(), raw->data() + 2, 8);
    std::memcpy(key.publicKey.data(), raw->data() + 10, 32);
    return key;
  }
  return std::nullopt;
}

std::string verifyMinisign(const std::filesystem::path& file, std::string_view signature,
                           const MinisignKey& key) {
  if (sodium_init() < 0) throw SignatureError("signature check unavailable (libsodium)");
  const Signature s = parseSignature(signature);
  if (s.keyId != key.keyId)
    throw SignatureError("the signature was made with another key than the public key");

  std::ifstream in(file, std::ios::binary);
  if (!in) throw SignatureError("cannot read the file to verify its signature");
  bool valid = false;
  if (s.prehashed) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> buffer(1 << 20);
    // The last read usually comes up short and ends the loop, but gcount still gives its bytes. A
    // file of 2.5 MiB is hashed as 1, 1 and 0.5 MiB.
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                static_cast<unsigned long long>(in.gcount()));
    }
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash_final(&state, hash.data(), hash.size());
    valid = crypto_sign_verify_detached(s.signature.data(), hash.data(), hash.size(),
                                        key.publicKey.data()) == 0;
  } else {
    // The legacy form signs the file itself, so all of it is needed at once: read in one go.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file, sizeError);
    if (sizeError) throw SignatureError("cannot read the file to verify its signature");
    std::string whole(size, '\0');
    in.read(whole.data(), static_cast<std::streamsize>(size));
    // Catches a file that shrank after its size was taken.
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
      throw SignatureError("cannot read the file to verify its signature");
    valid = crypto_sign_verify_detached(s.signature.data(),
                                        reinterpret_cast<const unsigned char*>(whole.data()),
                                        whole.size(), key.publicKey.data()) == 0;
  }
  // Tests bad() and not fail(), because reaching the end of the file in the hashing loop sets the
  // fail bit too.
  if (in.bad()) throw SignatureError("cannot read the file to verify its signature");
  if (!valid) throw SignatureError("signature verification failed: the file does not match");

  // The signed message is the 64 raw signature bytes, not their Base64 text, followed by the
  // comment without its prefix or line end. This ties the comment to this very signature, so one
  // taken from another release does not pass.
  std::string signedComment(reinterpret_cast<const char*>(s.signature.data()), 64);
  signedComment += s.trustedComment;
  if (crypto_sign_verify_detached(s.globalSignature.data(),
                                  reinterpret_cast<const unsigned char*>(signedComment.data()),
                                  signedComment.size(), key.publicKey.data()) != 0)
    throw SignatureError("signature verification failed: the trusted comment was altered");
  return s.trustedComment;
}

}  // namespace kalamo::host
