#include "server/json_body.h"

#include <cmath>

#include "server/api_error.h"

namespace kalamo::server {

using nlohmann::json;

namespace {

ApiError wrongField(const char* key) {
  return badRequest(std::string("Campo “") + key + "” inválido.");
}

}  // namespace

json parseJsonBody(std::string_view body) {
  json value = json::parse(body, nullptr, false);
  if (value.is_discarded() || !value.is_object())
    throw badRequest("O corpo do pedido não é um JSON válido.");
  return value;
}

std::string requireText(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) throw wrongField(key);
  return it->get<std::string>();
}

std::optional<std::string> optionalText(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw wrongField(key);
  return it->get<std::string>();
}

std::int64_t optionalCount(const json& object, const char* key, std::int64_t fallback) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (it->is_number_unsigned() && it->get<std::uint64_t>() <= INT64_MAX)
    return static_cast<std::int64_t>(it->get<std::uint64_t>());
  if (it->is_number_integer() && it->get<std::int64_t>() >= 0) return it->get<std::int64_t>();
  if (it->is_number_float()) {
    const double d = it->get<double>();
    if (d >= 0 && d < 9.0e15 && std::floor(d) == d) return static_cast<std::int64_t>(d);
  }
  throw wrongField(key);
}

}  // namespace kalamo::server
