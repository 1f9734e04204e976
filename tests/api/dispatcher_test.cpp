/*
 * Checks how the dispatcher turns calls into replies, using a small method table that has both
 * direct and callback methods. One test sends a call at a time and compares the reply, covering
 * bad arguments, thrown errors, unknown names and methods that answer late or twice. The other
 * queues many calls without waiting and checks the order in which they ran.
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

// The pointer may stay null as long as "record" is not called, because that method is the one that
// dereferences it.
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
    // The thread outlives the handler, so it holds its own copies of args and reply; references
    // would dangle once the handler returned.
    std::thread([args, reply] { reply(Reply::success(args.at(0))); }).detach();
  });
  t.addAsync("twice", [](const nlohmann::json&, ReplyFn reply) {
    reply(Reply::success(1));
    // The second reply must be dropped: the test expects the value 1 from this method.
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
  // Null arguments count as an empty list, while an object is refused before the method runs. An
  // exception's text becomes the error of the reply, unchanged.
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

TEST(Dispatcher, RunsCallsInArrivalOrderOnOneThread) {
  std::vector<int> order;  // only touched on the study thread
  Dispatcher d(sampleTable(&order));
  std::vector<std::future<void>> done;
  for (int i = 0; i < 200; ++i) {
    // A promise can be moved but not copied, so it is shared through a pointer that a copyable
    // callback can hold.
    auto p = std::make_shared<std::promise<void>>();
    done.push_back(p->get_future());
    d.invoke("record", {i}, [p](Reply) { p->set_value(); });
  }
  // Waiting for every reply first means that no call is still appending to order when this thread
  // reads it.
  for (auto& f : done) f.get();
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
}

}  // namespace
}  // namespace kalamo::api
