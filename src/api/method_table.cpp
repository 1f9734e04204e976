/*
 * Keeps every API call in one asynchronous form, keyed by name. Methods that return JSON or
 * ready-written text are wrapped so that they answer through the reply callback before the call
 * returns. Wrapping replaces an entry in place, so later lookups get the wrapped call.
 */
#include "api/method_table.h"

#include <exception>
#include <stdexcept>

namespace kalamo::api {

std::string Reply::valueText() const {
  if (text) return *text;
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void MethodTable::add(std::string name, Method method) {
  addAsync(std::move(name),
           [method = std::move(method)](const nlohmann::json& args, ReplyFn reply) {
             // An exception from the method passes to whoever invoked the entry, and reply is then
             // not called.
             reply(Reply::success(method(args)));
           });
}

void MethodTable::addWriting(std::string name, WritingMethod method) {
  addAsync(std::move(name),
           [method = std::move(method)](const nlohmann::json& args, ReplyFn reply) {
             reply(Reply::written(method(args)));
           });
}

void MethodTable::addAsync(std::string name, AsyncMethod method) {
  // The name is copied into the map rather than moved, so it is still intact for the error
  // message.
  if (!methods_.emplace(name, std::move(method)).second)
    throw std::logic_error("método registrado duas vezes: " + name);
}

void MethodTable::wrap(std::string_view name, const std::function<AsyncMethod(AsyncMethod)>& wrap) {
  auto it = methods_.find(name);
  if (it == methods_.end()) throw std::logic_error("método não registrado: " + std::string(name));
  it->second = wrap(std::move(it->second));
}

const AsyncMethod* MethodTable::find(std::string_view name) const {
  auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

std::vector<std::string> MethodTable::names() const {
  std::vector<std::string> out;
  out.reserve(methods_.size());
  for (const auto& [name, _] : methods_) out.push_back(name);
  return out;
}

}  // namespace kalamo::api
