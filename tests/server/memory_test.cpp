// The server's memory under four concurrent pushes of 58 MB (240,000 notes each, under the
// 64 MB limit) from four accounts: its peak resident size, read from /proc, stays within
// 512 MB, and every push is stored whole (those beyond the large requests read at once are
// told to come back, and do).

#include <fstream>
#include <thread>

#include "data/clock.h"
#include "server/server_fixture.h"
#include "server/server_process.h"

namespace kalamo::testing {
namespace {

using nlohmann::ordered_json;

// The process's peak resident set (VmHWM), in KiB.
long peakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

class MemoryTest : public ::testing::TestWithParam<Backend> {};
KALAMO_ON_BOTH_ENGINES(MemoryTest);

TEST_P(MemoryTest, FourConcurrentLargePushesStayWithin512MB) {
  TestDatabase database(GetParam());
  if (!database.skipReason().empty()) GTEST_SKIP() << database.skipReason();
  constexpr int kRecords = 240'000;
  std::string body;
  {
    std::vector<ordered_json> notes;
    notes.reserve(kRecords);
    // Stamped before now: the server process keeps the real clock, and refuses records stamped
    // a day ahead of it.
    const std::int64_t first = data::systemNowMs() - kRecords;
    for (int i = 0; i < kRecords; ++i)
      notes.push_back(noteRecord("5e0c2b8e-" + std::to_string(10'000'000 + i) + "-4000-8000",
                                 first + i, std::string(40, 'x')));
    body = syncBody(0, changeSet(notes)).dump();
  }
  ASSERT_GT(body.size(), 55u * 1024 * 1024);
  ASSERT_LT(body.size(), 64u * 1024 * 1024);

  const int port = freePort();
  ServerProcess server(database.url(), port);
  const Api api(port);
  std::vector<std::string> tokens;
  for (int u = 0; u < 4; ++u)
    tokens.push_back(api.signUp("u" + std::to_string(u) + "@b.org").first);

  std::vector<int> accepted(4, -1), refusedFirst(4, 0);
  std::vector<std::thread> pushers;
  for (int u = 0; u < 4; ++u)
    pushers.emplace_back([&, u] {
      for (int attempt = 0; attempt < 400; ++attempt) {
        const Answer a = api.call("POST", "/v1/sync", body, tokens[u]);
        if (a.status == 503 && !a.header("Retry-After").empty()) {
          ++refusedFirst[u];
          std::this_thread::sleep_for(std::chrono::milliseconds(250));
          continue;
        }
        if (a.status == 200) accepted[u] = a.body["accepted"];
        return;
      }
    });
  for (auto& t : pushers) t.join();

  const long peak = peakResidentKiB(server.pid());
  ASSERT_GT(peak, 0);
  RecordProperty("peakResidentKiB", std::to_string(peak));
  EXPECT_LE(peak, 512 * 1024) << "peak resident set of the server, KiB";
  for (int u = 0; u < 4; ++u) EXPECT_EQ(accepted[u], kRecords) << "account " << u;
  // Another device of one account sees the pushed records.
  const std::string other = api.login("u3@b.org");
  EXPECT_EQ(api.json("POST", "/v1/sync", {{"since", 0}}, other).body["more"], true);
}

}  // namespace
}  // namespace kalamo::testing
