#pragma once
// Bytes as base64 text: every call between the page and the core is JSON, so files travel so.

#include <string>
#include <string_view>

namespace kalamo::api {

// Strict base64: whole quartets of the standard alphabet, "=" only as padding. Anything else
// is refused with an ArgumentError naming the method.
std::string decodeBase64(const std::string& text, const std::string& method);
std::string encodeBase64(std::string_view bytes);

}  // namespace kalamo::api
