// The server process killed with SIGKILL in the middle of a large push: after a restart the change
// set is there whole or not at all, and pushing it again converges.

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "server/server_fixture.h"

namespace kalamo::testing {
namespace {

using nlohmann::ordered_json;

// The zeroed address leaves the port at 0, so bind lets the kernel pick an unused loopback port
// and getsockname reads the number back. The socket is closed before returning because the server
// process has to bind the same port itself.
int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

// kalamo-server as its own process.
class ServerProcess {
 public:
  // Forks and replaces the child with the server binary; a child whose exec fails leaves with
  // status 127. The parent polls /healthz up to 500 times, 20 ms apart, so about 10 seconds of
  // sleeping at most, and returns even if no 200 ever came.
  ServerProcess(const std::string& database, int port) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);  // the access log
      ::dup2(quiet, 2);
      const std::string listen = "127.0.0.1:" + std::to_string(port);
      ::execl(KALAMO_SERVER_BIN, "kalamo-server", "--database", database.c_str(), "--listen",
              listen.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const Api api(port);
    for (int i = 0; i < 500 && api.call("GET", "/healthz").status != 200; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~ServerProcess() { kill(SIGTERM); }
  // Waits for the process to be gone, so a second server can take over the port and the database.
  // Setting pid_ to -1 makes the destructor's later SIGTERM a no-op after an explicit SIGKILL.
  void kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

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
