// Commands from many threads: different handles run in parallel, one handle's commands run one
// at a time, and closing a handle while a command runs on it is safe. SQL functions registered
// on every new connection let the test see inside a running command.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "host/databases.h"
#include "host_fixture.h"

namespace kalamo::host {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Shared by the SQL functions below.
struct Probe {
  std::mutex mutex;
  std::condition_variable changed;
  int waiting = 0;  // threads inside meet()
  bool gate_open = false;
  bool gate_entered = false;
  std::atomic<int> inside{0}, most_inside{0};
} probe;

// meet(n): waits until n commands are inside meet() at once; 1 when they met, 0 after 10 s.
void meet(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::unique_lock lock(probe.mutex);
  ++probe.waiting;
  probe.changed.notify_all();
  const int n = sqlite3_value_int(argv[0]);
  const bool met = probe.changed.wait_for(lock, 10s, [&] { return probe.waiting >= n; });
  sqlite3_result_int(ctx, met ? 1 : 0);
}

// crowd(): counts how many commands are inside it at once.
void crowd(sqlite3_context* ctx, int, sqlite3_value**) {
  const int now = ++probe.inside;
  int seen = probe.most_inside;
  while (now > seen && !probe.most_inside.compare_exchange_weak(seen, now)) {
  }
  std::this_thread::sleep_for(2ms);
  --probe.inside;
  sqlite3_result_int(ctx, now);
}

// gate(): blocks until the test opens the gate.
void gate(sqlite3_context* ctx, int, sqlite3_value**) {
  std::unique_lock lock(probe.mutex);
  probe.gate_entered = true;
  probe.changed.notify_all();
  probe.changed.wait(lock, [] { return probe.gate_open; });
  sqlite3_result_int(ctx, 7);
}

int register_probes(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_create_function(db, "meet", 1, SQLITE_UTF8, nullptr, meet, nullptr, nullptr);
  sqlite3_create_function(db, "crowd", 0, SQLITE_UTF8, nullptr, crowd, nullptr, nullptr);
  sqlite3_create_function(db, "gate", 0, SQLITE_UTF8, nullptr, gate, nullptr, nullptr);
  return SQLITE_OK;
}

class ConcurrencyTest : public testing::DataDirTest {
 protected:
  using Init = void (*)();
  ConcurrencyTest() { sqlite3_auto_extension(reinterpret_cast<Init>(register_probes)); }
  ~ConcurrencyTest() override {
    sqlite3_cancel_auto_extension(reinterpret_cast<Init>(register_probes));
  }
  Databases dbs;
};

TEST_F(ConcurrencyTest, CommandsOnDifferentHandlesRunInParallel) {
  testing::make_database(packs() / "kjv.db", "CREATE TABLE v(x)");
  const Handle user = dbs.open_user();
  const Handle pack = dbs.open_pack("kjv");
  json met_user, met_pack;
  std::thread a([&] { met_user = dbs.all(user, "SELECT meet(2) AS met", json::array()); });
  std::thread b([&] { met_pack = dbs.all(pack, "SELECT meet(2) AS met", json::array()); });
  a.join();
  b.join();
  EXPECT_EQ(met_user[0]["met"], 1);
  EXPECT_EQ(met_pack[0]["met"], 1);
}

TEST_F(ConcurrencyTest, CommandsOnOneHandleRunOneAtATime) {
  const Handle h = dbs.open_user();
  dbs.exec(h, "CREATE TABLE log(n)");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        dbs.all(h, "SELECT crowd() AS c", json::array());
        dbs.run(h, "INSERT INTO log VALUES (crowd())", json::array());
        dbs.exec(h, "SELECT crowd()");
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(probe.most_inside, 1);
  EXPECT_EQ(dbs.all(h, "SELECT count(*) AS n FROM log", json::array())[0]["n"], 100);
}

TEST_F(ConcurrencyTest, ClosingAHandleDuringACommandLetsTheCommandFinish) {
  const Handle h = dbs.open_user();
  json result;
  std::thread running([&] { result = dbs.all(h, "SELECT gate() AS g", json::array()); });
  {
    std::unique_lock lock(probe.mutex);
    probe.changed.wait(lock, [] { return probe.gate_entered; });
  }
  dbs.close(h);  // returns at once; the running command still holds the connection
  EXPECT_THROW(dbs.all(h, "SELECT 1", json::array()), HostError);
  const Handle next = dbs.open_user();
  EXPECT_EQ(next, h + 1);
  {
    std::lock_guard lock(probe.mutex);
    probe.gate_open = true;
  }
  probe.changed.notify_all();
  running.join();
  EXPECT_EQ(result, json::parse(R"([{"g":7}])"));
  EXPECT_EQ(dbs.all(next, "SELECT 1 AS x", json::array())[0]["x"], 1);
}

TEST_F(ConcurrencyTest, OpensAndClosesFromManyThreadsGiveDistinctHandles) {
  std::mutex seen_mutex;
  std::vector<Handle> seen;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        const Handle h = dbs.open_user();
        dbs.all(h, "SELECT 1", json::array());
        dbs.close(h);
        std::lock_guard lock(seen_mutex);
        seen.push_back(h);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.front(), 1u);
  EXPECT_EQ(seen.back(), 40u);
}

}  // namespace
}  // namespace kalamo::host
