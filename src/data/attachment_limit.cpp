#include "data/attachment_limit.h"

namespace kalamo::data {

std::string attachmentTooLargeMessage(std::int64_t size) {
  // Tenths of a MB in integer arithmetic, so halves round up exactly and no binary fraction
  // leaks into the text.
  const std::int64_t tenths =
      (size / kMebibyte) * 10 + ((size % kMebibyte) * 10 + kMebibyte / 2) / kMebibyte;
  return "O arquivo tem " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
         " MB; o limite é " + std::to_string(kAttachmentMaxBytes / kMebibyte) + " MB.";
}

}  // namespace kalamo::data
