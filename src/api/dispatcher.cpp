/*
 * Runs named methods on the study thread and lets one reply per call through. invoke() checks the
 * name and the arguments on the caller's thread, then posts the method; call() takes the same path
 * and waits on a promise. A batch is itself a method in the table, so it starts its calls directly
 * on the study thread instead of posting them. Their replies may come from other threads and meet
 * in a shared BatchReplies, which answers when the last slot is filled.
 */
#include "api/dispatcher.h"

#include <atomic>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace kalamo::api {

namespace {

// Guarantees a single reply even when a method both replies and then throws.
ReplyFn once(ReplyFn done) {
  // Copies of the returned function share this flag, so the copy a method keeps and the one in a
  // catch block count as one. The exchange lets just the first of two racing threads through.
  auto fired = std::make_shared<std::atomic<bool>>(false);
  return [fired, done = std::move(done)](Reply r) {
    if (!fired->exchange(true)) done(std::move(r));
  };
}

// One call's reply as a transport sends it.
std::string wireText(const Reply& r) {
  // The value is spliced in as JSON text, while the error is plain text that dump() must quote.
  if (r.ok) return "{\"ok\":true,\"value\":" + r.valueText() + "}";
  return "{\"ok\":false,\"error\":" +
         nlohmann::json(r.error).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
         "}";
}

// The replies of a batch as they arrive, answered as one list once the last is in.
class BatchReplies {
 public:
  BatchReplies(std::size_t count, ReplyFn done) : texts_(count), left_(count), done_(done) {}

  // left_ counts calls, not filled slots, so each index must be set once; runBatch wraps each slot
  // in once() for that.
  void set(std::size_t i, const Reply& r) {
    std::string text = wireText(r);
    std::unique_lock lock(mutex_);
    texts_[i] = std::move(text);
    if (--left_ > 0) return;
    lock.unlock();
    std::string out = "[";
    // Only the opening bracket is there before the first reply, so replies a and b give [a,b].
    for (const std::string& t : texts_) out += (out.size() > 1 ? "," : "") + t;
    done_(Reply::written(out + "]"));
  }

 private:
  std::vector<std::string> texts_;
  std::mutex mutex_;
  std::size_t left_;
  ReplyFn done_;
};

}  // namespace

Dispatcher::Dispatcher(MethodTable table) : table_(std::move(table)) {
  table_.addAsync(kBatch, [this](const nlohmann::json& args, ReplyFn reply) {
    runBatch(args, std::move(reply));
  });
}

void Dispatcher::runBatch(const nlohmann::json& args, ReplyFn reply) const {
  const nlohmann::json& calls = args.empty() ? nlohmann::json::array() : args.at(0);
  // The throw is caught in the task invoke() posted and becomes the reply.
  if (args.size() > 1 || !calls.is_array())
    throw std::invalid_argument("Argumento 1 de batch deve ser uma lista de chamadas.");
  if (calls.empty()) {
    reply(Reply::written("[]"));
    return;
  }
  // `reply` is moved away here, so from now on each failure must fill its own slot or the batch
  // would never answer.
  auto replies = std::make_shared<BatchReplies>(calls.size(), std::move(reply));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    ReplyFn one = once([replies, i](Reply r) { replies->set(i, r); });
    const nlohmann::json& c = calls[i];
    const bool shaped =
        c.is_array() && c.size() == 2 && c[0].is_string() && (c[1].is_array() || c[1].is_null());
    if (!shaped) {
      one(Reply::failure("Chamada " + std::to_string(i + 1) +
                         " de batch inválida: esperava [método, argumentos]."));
      continue;
    }
    const std::string& method = c[0].get_ref<const std::string&>();
    const AsyncMethod* fn = method == kBatch ? nullptr : table_.find(method);
    if (!fn) {
      one(Reply::failure(method == kBatch ? "Um batch não pode conter outro batch."
                                          : "Método desconhecido: " + method));
      continue;
    }
    try {
      (*fn)(c[1].is_null() ? nlohmann::json::array() : c[1], one);
    } catch (const std::exception& e) {
      one(Reply::failure(e.what()));
    } catch (...) {
      one(Reply::failure("Erro inesperado."));
    }
  }
}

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
  // `fn` points into table_, which outlives the thread.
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
  // The study thread would wait here for a task that only it can run.
  if (thread_.isCurrent()) throw std::logic_error("Dispatcher::call na própria linha de estudo");
  auto promise = std::make_shared<std::promise<Reply>>();
  auto future = promise->get_future();
  invoke(method, std::move(args), [promise](Reply r) { promise->set_value(std::move(r)); });
  return future.get();
}

}  // namespace kalamo::api
