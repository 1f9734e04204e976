// Sync runs through the page's methods against kalamo-server (SQLite) on 127.0.0.1, both in this
// process:
//
//   kalamo_cloud_bench idle [RUNS]     median and p90 of a run with nothing to do (default 200)
//   kalamo_cloud_bench first [N]       first sync of a device holding N notes and N marks
//                                      (default 10,000 each), end to end
//
// Prints the figures; asserts nothing.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "api/core.h"
#include "data/study_packs.h"
#include "server/server.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Setup {
  // Declared first and so destroyed last: the server database and the device folder both live in
  // it, and it outlasts the server, the core and the environment overrides.
  kalamo::testing::TempDir dir;
  std::unique_ptr<kalamo::server::KalamoServer> server;
  std::thread thread;
  std::unique_ptr<kalamo::testing::ScopedEnv> dataEnv, serverEnv;
  std::unique_ptr<kalamo::api::Core> core;

  Setup() {
    kalamo::server::ServerOptions o;
    o.database = "sqlite:" + (dir.path() / "server.db").string();
    // Port 0 lets the system pick a free port; bind() returns the real number, which goes into the
    // sync URL below.
    o.port = 0;
    o.log = nullptr;
    server = std::make_unique<kalamo::server::KalamoServer>(o);
    const int port = server->bind();
    // The server gets its own thread so this one can go on to make calls; nothing below starts
    // until running() is true.
    thread = std::thread([this] { server->run(); });
    while (!server->running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto data = dir.path() / "device";
    kalamo::testing::writeBiblePack(kalamo::testing::packFile(data, "ara"), "ara");
    dataEnv = std::make_unique<kalamo::testing::ScopedEnv>("KALAMO_DATA_DIR", data.string());
    serverEnv = std::make_unique<kalamo::testing::ScopedEnv>(
        "KALAMO_SYNC_SERVER", "http://127.0.0.1:" + std::to_string(port));
    // Built last, so that whatever it reads from the environment already shows the device folder
    // and the local server.
    core = std::make_unique<kalamo::api::Core>(kalamo::api::CoreOptions{data});
  }
  ~Setup() {
    // The core goes first, while its server still answers. The thread must be joined before its
    // member is destroyed, or std::terminate ends the process.
    core.reset();
    server->stop();
    thread.join();
  }
  // A failed reply throws, so a broken sync stops the run and never enters the timings.
  json call(const std::string& method, json args = json::array()) {
    const auto r = core->dispatcher().call(method, std::move(args));
    if (!r.ok) throw std::runtime_error(method + ": " + r.error);
    return r.value;
  }
  void signIn() {
    call("cloud.signIn",
         {{{"email", "bench@exemplo.com"}, {"password", "senha-forte-1"}, {"create", true}}});
  }
};

int idle(int runs) {
  Setup s;
  s.signIn();
  // An untimed sync first, leaving the timed runs nothing new to send.
  s.call("cloud.syncNow");
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    s.call("cloud.syncNow");
    times.push_back(ms(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  // Indexes into the sorted times: 200 runs read elements 100 and 180. main passes only positive
  // counts, so the list is not empty.
  std::cout << "idle sync run, " << runs << " runs: p50 " << times[times.size() / 2] << " ms, p90 "
            << times[times.size() * 9 / 10] << " ms\n";
  return 0;
}

int first(int n) {
  Setup s;
  json file = {{"format", "kalamo-sync"}, {"version", 1}, {"exportedAt", 1}};
  json notes = json::array(), marks = json::array();
  for (int i = 0; i < n; ++i) {
    notes.push_back({{"id", "nota-" + std::to_string(i)},
                     {"book", 1 + i % 66},
                     {"chapter", 1},
                     {"verseStart", 1},
                     {"verseEnd", 1},
                     {"body", "Anotação de estudo número " + std::to_string(i)},
                     {"kind", "note"},
                     {"eventDate", nullptr},
                     {"source", nullptr},
                     {"createdAt", 1000 + i},
                     {"updatedAt", 1000 + i},
                     {"deletedAt", nullptr}});
    // Book turns fastest, then chapter, then verse, so marks don't share a verse: i = 3299 gives
    // book 66, chapter 50, verse 1, and i = 3300 gives book 1, chapter 1, verse 2.
    marks.push_back({{"book", 1 + i % 66},
                     {"chapter", 1 + i / 66 % 50},
                     {"verse", 1 + i / 3300},
                     {"style", "highlight"},
                     {"color", "yellow"},
                     {"updatedAt", 1000 + i},
                     {"deletedAt", nullptr}});
  }
  file["notes"] = notes;
  file["marks"] = marks;
  // Records are imported before signing in, and both steps stay outside the clock, which covers
  // the sync call alone.
  s.call("importSync", {file.dump()});
  s.signIn();
  const auto start = Clock::now();
  const json r = s.call("cloud.syncNow");
  std::cout << "first sync of " << r["sent"] << " records (" << n << " notes, " << n
            << " marks): " << ms(Clock::now() - start) << " ms, accepted " << r["accepted"] << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  // A missing, zero or negative count falls back to the mode's default; text that isn't a number
  // makes std::stoi throw.
  const int count = argc > 2 ? std::stoi(argv[2]) : 0;
  if (what == "idle") return idle(count > 0 ? count : 200);
  if (what == "first") return first(count > 0 ? count : 10000);
  std::cerr << "uso: kalamo_cloud_bench idle [RUNS] | first [N]\n";
  return 2;
}
