#include "data/services/request_fields.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "data/whole_number.h"

namespace kalamo::data {

namespace {

const nlohmann::json* field(const nlohmann::json& request, std::string_view key) {
  if (!request.is_object()) return nullptr;
  const auto it = request.find(key);
  return it == request.end() ? nullptr : &*it;
}

}  // namespace

std::optional<int> intField(const nlohmann::json& request, std::string_view key) {
  const nlohmann::json* value = field(request, key);
  if (!value) return std::nullopt;
  const auto n =
      wholeNumber(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<std::string> stringField(const nlohmann::json& request, std::string_view key) {
  const nlohmann::json* value = field(request, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

bool boolField(const nlohmann::json& request, std::string_view key, bool fallback) {
  const nlohmann::json* value = field(request, key);
  return value && value->is_boolean() ? value->get<bool>() : fallback;
}

int limitField(const nlohmann::json& request, std::string_view key, int fallback) {
  const auto value = intField(request, key);
  return value && *value > 0 ? *value : fallback;
}

std::string uiLanguage(const nlohmann::json& request) {
  auto ui = stringField(request, "ui");
  return ui && !ui->empty() ? *ui : std::string("pt");
}

}  // namespace kalamo::data
