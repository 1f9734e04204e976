/*
 * Runs the dispatcher over a small table of sample methods that return, throw, reply from another
 * thread or reply twice. A handler's outcome comes back as a Reply: call waits for it and returns
 * it, while invoke queues the call and hands the reply to a callback. The first two tests check
 * the answers of single and batched calls, and the last checks that queued calls and batches run
 * in the order they were made.
 */
#include "api/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kalamo::api {
namespace {

// The table keeps the bare pointer, so the vector must outlive the dispatcher. "record"
// dereferences it and needs a table built with one.
MethodTable sampleTable(std::vector<int>* order = nullptr) {
  MethodTable t;
  t.add("echo", [](const nlohmann::json& args) { return args; });
  t.add("fail", [](const nlohmann::json&) -> nlohmann::json {
    throw std::runtime_error("Nota não encontrada.");
  });
  t.add("record", [order](const nlohmann::json& args) {
    order->push_back(args.at(0).get<int>());
    return nullptr;
  });
  t.addAsync("later", [](const nlohmann::json& args, ReplyFn reply) {
    // The thread is detached and can outlive this handler, so it holds its own copies of the
    // arguments and the reply function.
    std::thread([args, reply] { reply(Reply::success(args.at(0))); }).detach();
  });
  t.addAsync("twice", [](const nlohmann::json&, ReplyFn reply) {
    reply(Reply::success(1));
    // The caller must still see 1: the first reply settles the call.
    reply(Reply::success(2));
  });
  return t;
}

TEST(Dispatcher, AnswersAndRefuses) {
  Dispatcher d(sampleTable());
  struct Case {
    const char* method;
    const char* args;  // JSON text
    bool ok;
    const char* value;  // JSON text of the reply value
    std::string error;
  };
  // Null arguments count as an empty list, while an object is refused before the handler runs. The
  // "later" row also shows that call blocks until a reply arrives from another thread.
  const std::vector<Case> cases = {
      {"echo", R"([1, "dois"])", true, R"([1, "dois"])", ""},
      {"echo", "null", true, "[]", ""},
      {"echo", R"([{"a": 1}])", true, R"([{"a": 1}])", ""},
      {"echo", "{}", false, "null", "Argumentos inválidos para echo: esperava uma lista."},
      {"fail", "[]", false, "null", "Nota não encontrada."},
      {"db_all", "[]", false, "null", "Método desconhecido: db_all"},
      {"later", "[7]", true, "7", ""},
      {"twice", "[]", true, "1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    Reply r = d.call(c.method, nlohmann::json::parse(c.args));
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.value, nlohmann::json::parse(c.value));
    EXPECT_EQ(r.error, c.error);
  }
}

// A batch answers every call in its place, whatever each one did: a value, an error, a reply
// from another thread, a second reply ignored, a name refused.
TEST(Dispatcher, BatchAnswersEachCallInItsPlace) {
  Dispatcher d(sampleTable());
  struct Case {
    const char* calls;  // JSON text of the batch's one argument
    bool ok;
    const char* value;  // JSON text of the replies, or the error
  };
  // Positions in the error messages count from 1, so ["echo", {}] in the third case is call 2. A
  // malformed call or a nested batch spoils its own place alone; the whole batch fails when its
  // argument is not a list.
  const std::vector<Case> cases = {
      {R"([["echo", [1]], ["fail", []], ["later", [7]], ["twice", null], ["db_all", []]])", true,
       R"([{"ok": true, "value": [1]}, {"ok": false, "error": "Nota não encontrada."},
           {"ok": true, "value": 7}, {"ok": true, "value": 1},
           {"ok": false, "error": "Método desconhecido: db_all"}])"},
      {R"([["later", [1]], ["later", [2]], ["echo", ["três"]]])", true,
       R"([{"ok": true, "value": 1}, {"ok": true, "value": 2},
           {"ok": true, "value": ["três"]}])"},
      {R"([["batch", [[["echo", [1]]]]], ["echo", {}], "echo", ["echo", [], 3]])", true,
       R"([{"ok": false, "error": "Um batch não pode conter outro batch."},
           {"ok": false, "error": "Chamada 2 de batch inválida: esperava [método, argumentos]."},
           {"ok": false, "error": "Chamada 3 de batch inválida: esperava [método, argumentos]."},
           {"ok": false, "error": "Chamada 4 de batch inválida: esperava [método, argumentos]."}])"},
      {"[]", true, "[]"},
      {R"({"echo": []})", false, R"("Argumento 1 de batch deve ser uma lista de chamadas.")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calls);
    // The batch takes one argument, so the parsed list of calls sits inside an outer argument
    // list.
    const Reply r = d.call(Dispatcher::kBatch, {nlohmann::json::parse(c.calls)});
    EXPECT_EQ(r.ok, c.ok);
    if (c.ok)
      EXPECT_EQ(r.result(), nlohmann::json::parse(c.value));
    else
      EXPECT_EQ(r.error, nlohmann::json::parse(c.value).get<std::string>());
  }
}

TEST(Dispatcher, RunsCallsInArrivalOrderOnOneThread) {
  std::vector<int> order;  // only touched on the study thread
  // Declared after the vector, so it is destroyed first, while the pointer in its table is still
  // valid.
  Dispatcher d(sampleTable(&order));
  std::vector<std::future<void>> done;
  for (int i = 0; i < 200; ++i) {
    // A promise cannot be copied; sharing it keeps the callback copyable and the promise alive
    // until the reply.
    auto p = std::make_shared<std::promise<void>>();
    done.push_back(p->get_future());
    d.invoke("record", {i}, [p](Reply) { p->set_value(); });
  }
  // A batch's calls take their places among the others.
  auto p = std::make_shared<std::promise<void>>();
  done.push_back(p->get_future());
  d.invoke(Dispatcher::kBatch, nlohmann::json::parse(R"([[["record", [200]], ["record", [201]]]])"),
           [p](Reply) { p->set_value(); });
  d.invoke("record", {202}, [](Reply) {});
  for (auto& f : done) f.get();
  // Call 202 has no future to wait on. This blocking call is queued behind it, so once it returns
  // 202 has been recorded and the vector can be read here.
  d.call("echo", {});
  // Numbers 0 to 199 come from the loop, 200 and 201 from the batch and 202 from the last call.
  // The size must be right before the loop indexes the vector.
  ASSERT_EQ(order.size(), 203u);
  for (int i = 0; i < 203; ++i) EXPECT_EQ(order[i], i);
}

}  // namespace
}  // namespace kalamo::api
