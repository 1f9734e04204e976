/*
 * Checks and converts the positional arguments of a call. The typed readers all look through at(),
 * which gives null for a missing argument, so a required one fails its type test and is refused by
 * fail().
 */
#include "api/methods/registrar.h"

#include "data/services/request_fields.h"
#include "data/whole_number.h"

namespace kalamo::api {

const json& ArgReader::at(std::size_t i) const {
  // Static, so that the reference returned for a missing argument stays valid.
  static const json kAbsent;
  return args_.is_array() && i < args_.size() ? args_[i] : kAbsent;
}

std::string ArgReader::text(std::size_t i) const {
  if (!at(i).is_string()) fail(i, "um texto");
  return at(i).get<std::string>();
}

std::optional<std::string> ArgReader::optText(std::size_t i) const {
  // Null counts as not given, but a value of another type is still refused by text().
  if (!given(i)) return std::nullopt;
  return text(i);
}

std::int64_t ArgReader::integer(std::size_t i) const {
  const auto n = data::wholeNumber(at(i));
  if (!n) fail(i, "um número inteiro");
  return *n;
}

bool ArgReader::boolean(std::size_t i) const {
  if (!at(i).is_boolean()) fail(i, "verdadeiro ou falso");
  return at(i).get<bool>();
}

const json& ArgReader::object(std::size_t i) const {
  if (!at(i).is_object()) fail(i, "um objeto");
  return at(i);
}

const json& ArgReader::list(std::size_t i) const {
  if (!at(i).is_array()) fail(i, "uma lista");
  return at(i);
}

std::vector<std::string> ArgReader::texts(std::size_t i) const {
  const json& v = at(i);
  if (!v.is_array()) fail(i, "uma lista de textos");
  std::vector<std::string> out;
  for (const json& item : v) {
    if (!item.is_string()) fail(i, "uma lista de textos");
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::string ArgReader::ui(std::size_t i) const {
  const json& request = at(i);
  if (request.is_object()) {
    const auto it = request.find("ui");
    // An absent or null ui passes this test, and so does a request that is not an object.
    if (it != request.end() && !it->is_null() && !it->is_string())
      throw ArgumentError("O campo ui de " + method_ + " deve ser um texto.");
  }
  return data::uiLanguage(request);
}

std::string textField(const json& record, const char* key, const std::string& what) {
  // The caller supplies the end of the message in `what`, full stop included.
  const auto it = record.find(key);
  if (it == record.end() || it->is_null()) return {};
  if (!it->is_string()) throw ArgumentError("O campo " + std::string(key) + " " + what);
  return it->get<std::string>();
}

void ArgReader::fail(std::size_t i, const char* what) const {
  // The message counts from 1: i = 0 gives "Argumento 1 de ...".
  throw ArgumentError("Argumento " + std::to_string(i + 1) + " de " + method_ + " deve ser " +
                      what + ".");
}

}  // namespace kalamo::api
