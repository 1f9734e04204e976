/*
 * Reads fields from loosely shaped JSON, with null or a caller's fallback in place of errors, and
 * turns values into display text.
 */
#include "data/repos/record_json.h"

#include <charconv>
#include <cmath>

namespace kalamo::data::record_json {

using nlohmann::json;

const json& field(const json& j, std::string_view name) {
  static const json kNull;
  if (!j.is_object()) return kNull;
  const auto it = j.find(name);
  return it == j.end() ? kNull : *it;
}

std::string displayNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Whole values print without a fraction, so 3.0 gives "3"; the 1e15 bound keeps the cast within
  // the int64 range.
  if (std::trunc(value) == value && std::fabs(value) < 1e15)
    return std::to_string(static_cast<std::int64_t>(value));
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string display(const json& v) {
  // Strings are returned bare, since dump would add quotes and escapes.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_float()) return displayNumber(v.get<double>());
  return v.dump();
}

std::string textOr(const json& v, std::string fallback) {
  return v.is_string() ? v.get<std::string>() : std::move(fallback);
}

}  // namespace kalamo::data::record_json
