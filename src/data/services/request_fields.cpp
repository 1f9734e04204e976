/*
 * Turns loosely typed request JSON into C++ values, with an empty optional or a fallback in place
 * of an error. limitField builds on intField and uiLanguage on stringField, so they inherit the
 * same tolerance.
 */
#include "data/services/request_fields.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "data/whole_number.h"
#include "text/json_fields.h"

namespace kalamo::data {

using text::jsonMember;

std::optional<int> intField(const nlohmann::json& request, std::string_view key) {
  const nlohmann::json* value = jsonMember(request, key);
  if (!value) return std::nullopt;
  // Passing int's own bounds makes the narrowing cast below lossless.
  const auto n =
      wholeNumber(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<std::string> stringField(const nlohmann::json& request, std::string_view key) {
  return text::optionalText(request, key);
}

bool boolField(const nlohmann::json& request, std::string_view key, bool fallback) {
  const nlohmann::json* value = jsonMember(request, key);
  return value && value->is_boolean() ? value->get<bool>() : fallback;
}

int limitField(const nlohmann::json& request, std::string_view key, int fallback) {
  const auto value = intField(request, key);
  // Zero and negatives also take the fallback: with fallback 20, a limit of 0 gives 20 and 5 gives
  // 5.
  return value && *value > 0 ? *value : fallback;
}

std::string uiLanguage(const nlohmann::json& request) {
  auto ui = stringField(request, "ui");
  return ui && !ui->empty() ? *ui : std::string("pt");
}

}  // namespace kalamo::data
