/*
 * Turns a request body into a JSON object and takes single fields out of it, throwing a
 * bad-request ApiError as soon as a value does not fit. A handler calls parseJsonBody first,
 * because the field readers look their key up with find on an object.
 */
#include "server/json_body.h"

#include "data/whole_number.h"
#include "server/api_error.h"
#include "text/json_input.h"

namespace kalamo::server {

using nlohmann::json;

namespace {

ApiError wrongField(const char* key) {
  return badRequest(std::string("Campo “") + key + "” inválido.");
}

}  // namespace

json parseJsonBody(std::string_view body) {
  json value;
  try {
    // Each route caps its body before it gets here; the reader bounds the nesting.
    value = text::parseJsonInput(body, text::kCallJsonMaxBytes);
  } catch (const text::JsonInputError&) {
    // A body that fails to parse becomes null, so the object check below refuses it with the same
    // message as valid JSON of another kind, such as [1].
    value = nullptr;
  }
  if (!value.is_object()) throw badRequest("O corpo do pedido não é um JSON válido.");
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
  // Null is not treated as absent here, unlike in optionalText: it goes through wholeNumber like
  // other values.
  if (const auto n = data::wholeNumber(*it, 0, INT64_MAX)) return *n;
  throw wrongField(key);
}

}  // namespace kalamo::server
