/*
 * Finds a method by name, checks its arguments on the caller's thread and runs it on the study
 * thread, answering through a callback; call adds a blocking wait on top of invoke.
 */
#include "api/dispatcher.h"

#include <atomic>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>

namespace kalamo::api {

namespace {

// Guarantees a single reply even when a method both replies and then throws.
ReplyFn once(ReplyFn done) {
  // Shared, because copies of a std::function must agree on whether the reply has gone out;
  // exchange lets one thread win.
  auto fired = std::make_shared<std::atomic<bool>>(false);
  return [fired, done = std::move(done)](Reply r) {
    if (!fired->exchange(true)) done(std::move(r));
  };
}

}  // namespace

Dispatcher::Dispatcher(MethodTable table) : table_(std::move(table)) {}

Dispatcher::~Dispatcher() = default;

void Dispatcher::invoke(const std::string& method, nlohmann::json args, ReplyFn done) {
  ReplyFn reply = once(std::move(done));
  const AsyncMethod* fn = table_.find(method);
  if (!fn) {
    reply(Reply::failure("Método desconhecido: " + method));
    return;
  }
  if (args.is_null()) args = nlohmann::json::array();
  if (!args.is_array()) {
    reply(Reply::failure("Argumentos inválidos para " + method + ": esperava uma lista."));
    return;
  }
  thread_.post([fn, args = std::move(args), reply] {
    try {
      (*fn)(args, reply);
    } catch (const std::exception& e) {
      reply(Reply::failure(e.what()));
    } catch (...) {
      reply(Reply::failure("Erro inesperado."));
    }
  });
}

Reply Dispatcher::call(const std::string& method, nlohmann::json args) {
  // Waiting here on the study thread would block the very thread that has to run the method.
  if (thread_.isCurrent()) throw std::logic_error("Dispatcher::call na própria linha de estudo");
  // Shared so that a method may reply after call's own task has returned. If every copy of the
  // reply is dropped unused, get throws broken_promise instead of hanging.
  auto promise = std::make_shared<std::promise<Reply>>();
  auto future = promise->get_future();
  invoke(method, std::move(args), [promise](Reply r) { promise->set_value(std::move(r)); });
  return future.get();
}

}  // namespace kalamo::api
