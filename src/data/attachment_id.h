#pragma once
// Attachment ids: new ones are 16 characters of a-z and 0-9, each drawn from one random byte
// (byte mod 36). Stored ids may be 6 to 64 characters of letters, digits, "_" and "-" (ids made
// by other devices or earlier versions).

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kalamo::data {

inline constexpr std::size_t kAttachmentIdLength = 16;

// Fills the buffer with random bytes.
using RandomBytes = std::function<void(std::span<std::uint8_t>)>;

// Cryptographically strong bytes from the operating system (through OpenSSL).
RandomBytes systemRandomBytes();

std::string newAttachmentId(const RandomBytes& random);
std::string newAttachmentId();

bool isAttachmentId(std::string_view id);

}  // namespace kalamo::data
