#pragma once
// Reading records that arrive as JSON from the interface: fields that may be absent, whole
// numbers as JSON carries them (1 and 1.0 alike), and values quoted in messages the way the
// interface would print them.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::data::record_json {

// The named member of an object, or null when absent (or when `j` is not an object).
const nlohmann::json& field(const nlohmann::json& j, std::string_view name);

// A whole number within the 64-bit range, if the value is one.
std::optional<std::int64_t> wholeNumber(const nlohmann::json& v);

// A number as the interface prints it: 41 for 41.0, 0.4, NaN, Infinity.
std::string displayNumber(double value);
// A value as the interface prints it inside a message: text as it is, numbers as above, other
// values in their JSON form.
std::string display(const nlohmann::json& v);

// Text, or `fallback` when absent or not text (the store's own checks then report it).
std::string textOr(const nlohmann::json& v, std::string fallback = {});

}  // namespace kalamo::data::record_json
