#pragma once
// Reading the fields of a JSON object that came from outside (a request from the page, a
// server's feed, a content record), where a field that is absent, null or of another type counts
// as not given. The one lenient field reader of every layer; the method layer's strict readers,
// which refuse a field of the wrong type, are in api/methods/registrar.h.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::text {

// The member `key` of `object`, or nullptr when `object` is not an object or has no such member.
const nlohmann::json* jsonMember(const nlohmann::json& object, std::string_view key);

// The text at `key`, or nullopt when it is not text.
std::optional<std::string> optionalText(const nlohmann::json& object, std::string_view key);

// The text at `key`, or empty when it is not text.
std::string textOrEmpty(const nlohmann::json& object, std::string_view key);

}  // namespace kalamo::text
