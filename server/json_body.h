#pragma once
// Reading JSON request bodies. Every body that arrives as JSON goes through parseJsonBody, and
// fields are read with the helpers below, which refuse wrong types with a 400 envelope.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::server {

// The body as one JSON object; anything else (not JSON, not an object, a text that is not UTF-8
// or holds a NUL, in a value or a key) is a 400.
nlohmann::json parseJsonBody(std::string_view body);
// The same 400 for the first unclean text inside `value`, named by the key that holds it.
void requireCleanTexts(const nlohmann::json& value, std::string_view key = "corpo");

// A text field; absent or of another type is a 400 naming the field.
std::string requireText(const nlohmann::json& object, const char* key);
// A text field that may be absent or null.
std::optional<std::string> optionalText(const nlohmann::json& object, const char* key);
// A whole number ≥ 0 (1 and 1.0 alike); absent → `fallback`, anything else a 400.
std::int64_t optionalCount(const nlohmann::json& object, const char* key, std::int64_t fallback);

}  // namespace kalamo::server
