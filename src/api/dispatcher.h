#pragma once
// The dispatcher every transport calls: the desktop bridge, browser mode and `kalamo call`.
// Each call is checked (known name, arguments given as a JSON array), then runs on the study
// thread in arrival order; errors raised by the method become the reply's message.
//
// "batch" carries several calls in one: its one argument is a list of [method, args] pairs, run
// one after another as if they had arrived in that order, and its answer is the list of their
// replies in the same order, each {"ok": true, "value": ...} or {"ok": false, "error": "..."}
// as a transport sends a single reply. It answers when the last of them has (a method that
// replies later, from a worker, holds the whole answer), so a page batches only what answers at
// once. A batch inside a batch is refused, by its own reply.

#include <nlohmann/json.hpp>
#include <string>

#include "api/method_table.h"
#include "api/study_thread.h"

namespace kalamo::api {

class Dispatcher {
 public:
  explicit Dispatcher(MethodTable table);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Safe from any thread; `done` is called exactly once, on the study thread or on the worker
  // that finished an asynchronous method.
  void invoke(const std::string& method, nlohmann::json args, ReplyFn done);

  // Blocking form for command lines and tests; never call it from the study thread.
  Reply call(const std::string& method, nlohmann::json args);

  const MethodTable& table() const { return table_; }

  // The method name of a batch of calls.
  static constexpr const char* kBatch = "batch";
  StudyThread& studyThread() { return thread_; }

 private:
  void runBatch(const nlohmann::json& args, ReplyFn reply) const;

  MethodTable table_;
  StudyThread thread_;  // declared last: stops (and drains) before the table goes away
};

}  // namespace kalamo::api
