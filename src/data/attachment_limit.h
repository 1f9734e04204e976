#pragma once
// The largest file that can be attached, and the message that refuses a larger one.

#include <cstdint>
#include <string>

namespace kalamo::data {

inline constexpr std::int64_t kMebibyte = 1048576;
inline constexpr std::int64_t kAttachmentMaxBytes = 15 * kMebibyte;

// "O arquivo tem 15.3 MB; o limite é 15 MB." -- the size in MB with one decimal, rounded half up.
std::string attachmentTooLargeMessage(std::int64_t size);

}  // namespace kalamo::data
