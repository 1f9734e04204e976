/*
 * Turns a request body into a checked JSON object and reads typed fields from it. parseJsonBody
 * parses, insists on an object and has requireCleanTexts walk its keys and values, so the field
 * helpers look only at presence, type and range. A field that does not fit is thrown as a bad
 * request naming its key.
 */
#include "server/json_body.h"

#include "data/whole_number.h"
#include "server/api_error.h"
#include "server/text_field.h"
#include "text/json_input.h"

namespace kalamo::server {

using nlohmann::json;

namespace {

ApiError wrongField(const char* key) {
  return badRequest(std::string("Campo “") + key + "” inválido.");
}

}  // namespace

void requireCleanTexts(const json& value, std::string_view key) {
  if (value.is_string()) {
    requireCleanText(value.get_ref<const std::string&>(), key);
  } else if (value.is_array()) {
    // Array items are reported under the array's key, and object values under their own, so in
    // {"a":{"b":["x"]}} the text “x” is named “b”.
    for (const auto& item : value) requireCleanTexts(item, key);
  } else if (value.is_object()) {
    for (const auto& [k, v] : value.items()) {
      requireCleanText(k, "corpo");
      requireCleanTexts(v, k);
    }
  }
}

json parseJsonBody(std::string_view body) {
  json value;
  try {
    // Each route caps its body before it gets here; the reader bounds the nesting.
    value = text::parseJsonInput(body, text::kCallJsonMaxBytes);
  } catch (const text::JsonInputError&) {
    // JSON text is UTF-8: say so when that is what is wrong.
    if (textFault(body) == TextFault::InvalidUtf8 || escapesLoneSurrogate(body))
      refuseText(TextFault::InvalidUtf8, "corpo");
    // A null fails the object test below, so broken JSON and a valid non-object such as “[1]” get
    // the same answer.
    value = nullptr;
  }
  if (!value.is_object()) throw badRequest("O corpo do pedido não é um JSON válido.");
  requireCleanTexts(value);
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
  // Only a missing key gives the fallback; a present value goes to the range check.
  if (it == object.end()) return fallback;
  if (const auto n = data::wholeNumber(*it, 0, INT64_MAX)) return *n;
  throw wrongField(key);
}

}  // namespace kalamo::server
