#pragma once
// Reading the fields of a study-service request as the page sends them (JSON from JavaScript):
// a field that is absent, null or of another type counts as not given.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::data {

// An integral number within the range of int (3 or 3.0; not 3.5, "3" or true).
std::optional<int> intField(const nlohmann::json& request, std::string_view key);
std::optional<std::string> stringField(const nlohmann::json& request, std::string_view key);
// A boolean, else `fallback`.
bool boolField(const nlohmann::json& request, std::string_view key, bool fallback);
// A positive integer, else `fallback`.
int limitField(const nlohmann::json& request, std::string_view key, int fallback);
// The language of book names: the request's `ui`, "pt" when not given.
std::string uiLanguage(const nlohmann::json& request);

}  // namespace kalamo::data
