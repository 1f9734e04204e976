#pragma once
// The largest file that can be attached, and the message that refuses a larger one.

#include <cstdint>
#include <string>
#include <string_view>

namespace kalamo::data {

inline constexpr std::int64_t kMebibyte = 1048576;
inline constexpr std::int64_t kAttachmentMaxBytes = 15 * kMebibyte;

// The size in MB with one decimal, rounded half up: "15.3".
std::string megabytesText(std::int64_t size);

// "O arquivo tem 15.3 MB; o limite é 15 MB."
std::string attachmentTooLargeMessage(std::int64_t size);

// "“{name}” tem 15.3 MB; o limite é 15 MB."
std::string namedAttachmentTooLargeMessage(std::string_view name, std::int64_t size);

}  // namespace kalamo::data
