// The server process killed with SIGKILL in the middle of a large push: after a restart the change
// set is there whole or not at all, and pushing it again converges.

#include <chrono>
#include <thread>

#include "server/server_fixture.h"
#include "server/server_process.h"

namespace kalamo::testing {
namespace {

using nlohmann::ordered_json;

class KillTest : public ::testing::TestWithParam<Backend> {};
KALAMO_ON_BOTH_ENGINES(KillTest);

TEST_P(KillTest, AKilledPushIsAllOrNothingAndARetryConverges) {
  TestDatabase database(GetParam());
  if (!database.skipReason().empty()) GTEST_SKIP() << database.skipReason();
  const int port = freePort();
  const Api api(port);
  constexpr int kRecords = 30'000;
  std::vector<ordered_json> notes;
  for (int i = 0; i < kRecords; ++i) notes.push_back(noteRecord("n-" + std::to_string(i), 1 + i));
  const std::string body = syncBody(0, changeSet(notes)).dump();

  std::string token;
  {
    ServerProcess server(database.url(), port);
    token = api.signUp("ana@exemplo.com").first;
    ASSERT_FALSE(token.empty());
    // The answer is ignored, since the kill may cut the connection and leave status 0.
    std::thread pusher([&] { api.call("POST", "/v1/sync", body, token); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.kill(SIGKILL);
    pusher.join();
  }

  ServerProcess restarted(database.url(), port);
  // Pulls through a new login because a session is not sent its own changes: the pushing token
  // would see nothing even if all was stored.
  const auto stored = pullAll(api, api.login("ana@exemplo.com")).ids.size();
  EXPECT_TRUE(stored == 0 || stored == kRecords) << stored << " records after the crash";
  const Answer retry = api.call("POST", "/v1/sync", body, token);
  ASSERT_EQ(retry.status, 200) << retry.raw.substr(0, 300);
  // After a lost push all 30,000 records are new. After a stored one each record ties with its own
  // copy, which stays, so 0 are accepted.
  EXPECT_EQ(retry.body["accepted"], stored == 0 ? kRecords : 0);
  EXPECT_EQ(pullAll(api, api.login("ana@exemplo.com")).ids.size(), kRecords);
}

}  // namespace
}  // namespace kalamo::testing
