#pragma once
// Reading records that arrive as JSON from the interface: fields that may be absent and values
// quoted in messages the way the interface would print them. Whole numbers: data/whole_number.h.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::data::record_json {

// The named member of an object, or null when absent (or when `j` is not an object).
const nlohmann::json& field(const nlohmann::json& j, std::string_view name);

// A number as the interface prints it: 41 for 41.0, 0.4, NaN, Infinity.
std::string displayNumber(double value);
// A value as the interface prints it inside a message: text as it is, numbers as above, other
// values in their JSON form.
std::string display(const nlohmann::json& v);

// Text, or `fallback` when absent or not text (the store's own checks then report it).
std::string textOr(const nlohmann::json& v, std::string fallback = {});

}  // namespace kalamo::data::record_json
