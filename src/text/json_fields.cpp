/*
 * jsonMember does the lookup and type check of the object, and the two text readers stack on it,
 * so none of them throws for a missing field.
 */
#include "text/json_fields.h"

namespace kalamo::text {

const nlohmann::json* jsonMember(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  // Points into `object`, so it is valid only while that member lives.
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> optionalText(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = jsonMember(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::string textOrEmpty(const nlohmann::json& object, std::string_view key) {
  return optionalText(object, key).value_or(std::string());
}

}  // namespace kalamo::text
