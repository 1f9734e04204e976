#include "data/attachment_limit.h"

namespace kalamo::data {

namespace {

std::string limitText() {
  return "; o limite é " + std::to_string(kAttachmentMaxBytes / kMebibyte) + " MB.";
}

}  // namespace

std::string megabytesText(std::int64_t size) {
  // Tenths of a MB in integer arithmetic, so halves round up exactly and no binary fraction
  // leaks into the text.
  const std::int64_t tenths =
      (size / kMebibyte) * 10 + ((size % kMebibyte) * 10 + kMebibyte / 2) / kMebibyte;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string attachmentTooLargeMessage(std::int64_t size) {
  return "O arquivo tem " + megabytesText(size) + " MB" + limitText();
}

std::string namedAttachmentTooLargeMessage(std::string_view name, std::int64_t size) {
  return "“" + std::string(name) + "” tem " + megabytesText(size) + " MB" + limitText();
}

}  // namespace kalamo::data
