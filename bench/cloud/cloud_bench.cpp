// Sync runs through the page's methods against kalamo-server (SQLite) on 127.0.0.1, both in this
// process:
//
//   kalamo_cloud_bench idle [RUNS]     median and p90 of a run with nothing to do (default 200)
//   kalamo_cloud_bench first [N]       first sync of a device holding N notes and N marks
//                                      (default 10,000 each), end to end
//   kalamo_cloud_bench idle-full [RUNS] the idle run on a device holding 10,000 notes and marks
//   kalamo_cloud_bench create [N]      median of N createNote calls through the method table
//                                      (default 3,000), with and without the notes' change index
//                                      in turn; then the median cost of taking one change number
//                                      inside a write
//   kalamo_cloud_bench changed [N]     median of 9 runs that each push N edited notes (default
//                                      1,000) from a device holding 10,000 notes and marks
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
#include "data/db/database_client.h"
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

// A device holding n notes and n marks, merged from a sync file.
void fill(Setup& s, int n);

int first(int n) {
  Setup s;
  fill(s, n);
  s.signIn();
  const auto start = Clock::now();
  const json r = s.call("cloud.syncNow");
  std::cout << "first sync of " << r["sent"] << " records (" << n << " notes, " << n
            << " marks): " << ms(Clock::now() - start) << " ms, accepted " << r["accepted"] << "\n";
  return 0;
}

int idleFull(int runs) {
  Setup s;
  fill(s, 10000);
  s.signIn();
  s.call("cloud.syncNow");
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    s.call("cloud.syncNow");
    times.push_back(ms(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  std::cout << "idle sync run over 10,000 notes and marks, " << runs << " runs: p50 "
            << times[times.size() / 2] << " ms, p90 " << times[times.size() * 9 / 10] << " ms\n";
  return 0;
}

int changed(int n) {
  Setup s;
  fill(s, 10000);
  s.signIn();
  s.call("cloud.syncNow");
  std::vector<double> times;
  for (int round = 0; round < 9; ++round) {
    for (int i = 0; i < n; ++i)
      s.call("updateNote",
             {"nota-" + std::to_string(i),
              {{"body", "Editada " + std::to_string(round) + " " + std::to_string(i)}}});
    const auto start = Clock::now();
    const json r = s.call("cloud.syncNow");
    times.push_back(ms(Clock::now() - start));
    if (r["sent"] != n) throw std::runtime_error("sent " + r["sent"].dump());
  }
  std::sort(times.begin(), times.end());
  std::cout << "sync pushing " << n
            << " edited notes (device with 10,000 notes and marks), 9 runs: p50 "
            << times[times.size() / 2] << " ms, max " << times.back() << " ms\n";
  return 0;
}

// createNote calls through the method table, each one's time appended to `times`.
void createNotes(Setup& s, int n, std::vector<double>& times) {
  for (int i = 0; i < n; ++i) {
    const json note = {
        {"book", 1 + i % 66},
        {"chapter", 1 + i % 20},
        {"verseStart", 1 + i % 30},
        {"body", "Anotação de estudo sobre graça e fé, número " + std::to_string(i)}};
    const auto start = Clock::now();
    s.call("createNote", {note});
    times.push_back(ms(Clock::now() - start));
  }
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int create(int n) {
  Setup s;
  s.call("getPrefs", {json::array()});  // opens and migrates the user database
  kalamo::host::Databases other;
  const auto db = kalamo::data::DatabaseClient::openUser(other);
  // Blocks of calls with and without the notes' change index, in turn, so that a change in the
  // machine's load falls on both alike.
  std::vector<double> indexed, bare;
  const int block = 250;
  for (int done = 0; done < n; done += 2 * block) {
    createNotes(s, block, indexed);
    db->exec("DROP INDEX idx_notes_change");
    createNotes(s, block, bare);
    db->exec("CREATE INDEX idx_notes_change ON notes (change_seq)");
  }
  // What the index leaves out: the number itself, taken as a write takes it (inside its
  // transaction, after another connection's commit).
  std::vector<double> numbers;
  for (int i = 0; i < n; ++i)
    db->transaction([&] {
      const auto start = Clock::now();
      db->changes().next(i);
      numbers.push_back(ms(Clock::now() - start));
    });
  const double counted = median(indexed), uncounted = median(bare), number = median(numbers);
  std::cout << "createNote through the method table, " << indexed.size() << " + " << bare.size()
            << " calls: p50 " << counted << " ms with the change index, " << uncounted
            << " ms without (+" << (counted / uncounted - 1) * 100 << " %); one change number p50 "
            << number * 1000 << " us; the counter in all +"
            << ((counted + number) / uncounted - 1) * 100 << " %\n";
  return 0;
}

void fill(Setup& s, int n) {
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
  s.call("importSync", {file.dump()});
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::stoi(argv[2]) : 0;
  if (what == "idle") return idle(count > 0 ? count : 200);
  if (what == "first") return first(count > 0 ? count : 10000);
  if (what == "idle-full") return idleFull(count > 0 ? count : 100);
  if (what == "changed") return changed(count > 0 ? count : 1000);
  if (what == "create") return create(count > 0 ? count : 3000);
  std::cerr << "uso: kalamo_cloud_bench idle [RUNS] | first [N] | idle-full [RUNS] | changed [N] | "
               "create [N]\n";
  return 2;
}
