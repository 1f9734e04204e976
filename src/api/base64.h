#pragma once
// Bytes as base64 text, the form files take inside JSON calls (attachments, the profile photo).

#include <optional>
#include <string>
#include <string_view>

namespace kalamo::api {

// Strict: whole quartets of the standard alphabet, "=" only as padding; none otherwise.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);

}  // namespace kalamo::api
