#pragma once
// Whole numbers as JSON carries them: 3 and 3.0 alike, not 3.5, "3" or true. The one reader for
// every record, request and argument that arrives as JSON.

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace kalamo::data {

// The value as a 64-bit whole number, if it is one within that range.
template <class Json>
std::optional<std::int64_t> wholeNumber(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.template get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.template get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.template get<double>();
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18)
      return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// The same, only within [min, max].
template <class Json>
std::optional<std::int64_t> wholeNumber(const Json& v, std::int64_t min, std::int64_t max) {
  const auto n = wholeNumber(v);
  if (!n || *n < min || *n > max) return std::nullopt;
  return n;
}

}  // namespace kalamo::data
