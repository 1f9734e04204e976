// The HTTP front as a client on the internet meets it: slow and silent connections, many
// connections from one address, large bodies beyond the number read at once, and the address of
// a client behind a trusted reverse proxy.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "server/proxy_trust.h"
#include "server/server_fixture.h"
#include "server/sql.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;

// A plain TCP connection to the server, for clients no HTTP library would imitate.
class RawSocket {
 public:
  explicit RawSocket(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    timeval wait{60, 0};  // a bound for a test that goes wrong, not a measure
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~RawSocket() { ::close(fd_); }
  bool connected() const { return connected_; }
  bool send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Reads until the server closes the connection (true) or the bound passes (false).
  bool closedByServer() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
      if (n < 0) return false;
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

Answer healthz(int port) { return Api(port).call("GET", "/healthz"); }

TEST(ProxyTrust, TheClientIsTheRightMostUntrustedAddressAfterATrustedPeer) {
  server::ProxyTrust trust;
  trust.add("10.0.0.0/8");
  trust.add("127.0.0.1");
  trust.add("fd00::/8");
  const struct {
    const char* peer;
    const char* forwardedFor;
    const char* client;
  } cases[] = {
      {"203.0.113.9", "198.51.100.1", "203.0.113.9"},  // not a proxy: the header is ignored
      {"127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", "198.51.100.1", "198.51.100.1"},
      {"10.1.2.3", "198.51.100.1, 10.0.0.5", "198.51.100.1"},  // through two of our proxies
      {"10.1.2.3", "6.6.6.6, 198.51.100.1", "198.51.100.1"},   // what the client claimed, not
      {"10.1.2.3", "10.0.0.5, 10.0.0.6", "10.1.2.3"},          // only proxies: the peer
      {"10.1.2.3", "nonsense", "10.1.2.3"},
      {"10.1.2.3", "198.51.100.1, x", "10.1.2.3"},
      {"fd12::1", "2001:db8::7", "2001:db8::7"},
      {"fe80::1", "2001:db8::7", "fe80::1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trust.client(c.peer, c.forwardedFor), c.client) << c.peer << " / " << c.forwardedFor;

  for (const char* bad : {"", "10.0.0.0/33", "10.0.0.0/", "::1/129", "proxy.local", "10.0.0.0/8x"})
    EXPECT_THROW(trust.add(bad), std::invalid_argument) << bad;
}

TEST(Front, TricklingAndSilentConnectionsNeitherBlockOthersNorStayForever) {
  const TestDatabase db(Backend::Sqlite);
  const TestServer server(db.url(), [](server::ServerOptions& o) { o.idleTimeoutSeconds = 2; });

  // Forty connections that send a request a byte at a time, far more than there are threads,
  // and go on sending while the health check is asked for.
  std::vector<std::unique_ptr<RawSocket>> slow;
  for (int i = 0; i < 40; ++i) {
    slow.push_back(std::make_unique<RawSocket>(server.port()));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->send("GET /healthz HTTP/1.1\r\nX-Pad: ");
  }
  std::atomic<bool> stop = false;
  std::thread trickle([&] {
    while (!stop) {
      for (auto& s : slow) s->send("a");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(healthz(server.port()).status, 200) << "healthz waited behind the slow connections";
  stop = true;
  trickle.join();

  // A connection that stops sending is closed by the server.
  RawSocket silent(server.port());
  ASSERT_TRUE(silent.send("POST /v1/sync HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{"));
  EXPECT_TRUE(silent.closedByServer());
  EXPECT_EQ(healthz(server.port()).status, 200);
}

TEST(Front, OneAddressKeepsAtMostItsShareOfConnectionsUnlessItIsATrustedProxy) {
  const TestDatabase db(Backend::Sqlite);
  {
    const TestServer server(db.url(),
                            [](server::ServerOptions& o) { o.connectionsPerAddress = 4; });
    std::vector<std::unique_ptr<RawSocket>> open;
    for (int i = 0; i < 4; ++i) {
      open.push_back(std::make_unique<RawSocket>(server.port()));
      ASSERT_TRUE(open.back()->send("G"));
    }
    // The fifth is closed as soon as it is accepted.
    RawSocket fifth(server.port());
    fifth.send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(fifth.closedByServer());
    // A place comes free when one of the four goes.
    open.pop_back();
    Answer a;
    for (int i = 0; i < 2000 && a.status != 200; ++i) {
      a = healthz(server.port());
      if (a.status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(a.status, 200);
  }
  const TestServer proxied(db.url(), [](server::ServerOptions& o) {
    o.connectionsPerAddress = 4;
    o.trustedProxies = {"127.0.0.0/8"};
  });
  std::vector<std::unique_ptr<RawSocket>> open;
  for (int i = 0; i < 8; ++i) {
    open.push_back(std::make_unique<RawSocket>(proxied.port()));
    ASSERT_TRUE(open.back()->send("G"));
  }
  EXPECT_EQ(healthz(proxied.port()).status, 200);
}

// Failed sign-ins counted for an address, written straight into the database.
void failuresFrom(const std::string& databaseUrl, const std::string& address, int count) {
  auto db = server::openDatabase(databaseUrl);
  db->acquire()->query(
      "INSERT INTO login_failures (key, count, first_at) VALUES ($1, $2, $3) "
      "ON CONFLICT (key) DO UPDATE SET count = excluded.count",
      {"address:" + address, std::int64_t{count}, TestServer::kStart});
}

int loginStatusVia(int port, const std::string& forwardedFor) {
  httplib::Client client("127.0.0.1", port);
  const auto r = client.Post("/v1/auth/login", {{"X-Forwarded-For", forwardedFor}},
                             json{{"email", "ana@exemplo.com"}, {"password", "errada-123"}}.dump(),
                             "application/json");
  return r ? r->status : 0;
}

TEST(Front, BehindATrustedProxyTheSignInThrottleCountsTheForwardedAddress) {
  const TestDatabase db(Backend::Sqlite);
  {
    const TestServer server(db.url(),
                            [](server::ServerOptions& o) { o.trustedProxies = {"127.0.0.1"}; });
    server.api().signUp("ana@exemplo.com");
    failuresFrom(db.url(), "198.51.100.7", 50);
    EXPECT_EQ(loginStatusVia(server.port(), "198.51.100.7"), 429);
    EXPECT_EQ(loginStatusVia(server.port(), "198.51.100.8"), 401);  // another member
  }
  // Without the option the header is the client's word only: the connection's address counts.
  const TestServer server(db.url());
  EXPECT_EQ(loginStatusVia(server.port(), "198.51.100.7"), 401);
  failuresFrom(db.url(), "127.0.0.1", 50);
  EXPECT_EQ(loginStatusVia(server.port(), "198.51.100.9"), 429);
}

TEST(Front, LargeBodiesBeyondTheOnesReadAtOnceAreAnswered503WithRetryAfter) {
  const TestDatabase db(Backend::Sqlite);
  const TestServer server(db.url(), [](server::ServerOptions& o) { o.largeRequests = 1; });
  const Api api = server.api();
  const std::string token = api.signUp("ana@exemplo.com").first;

  // One large push whose body is still on its way holds the only place.
  RawSocket first(server.port());
  ASSERT_TRUE(first.send("POST /v1/sync HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                         "\r\nContent-Type: application/json\r\nContent-Length: 3000000\r\n\r\n" +
                         std::string(1'500'000, ' ')));

  // Once the server has read the first one's headers, another body over 1 MB is turned away
  // before it is read (this one would be a 400 if it were read).
  const std::string probe(1'100'000, ' ');
  Answer first503;
  for (int i = 0; i < 2000 && first503.status != 503; ++i) {
    first503 = api.call("POST", "/v1/sync", probe, token);
    if (first503.status != 503) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  expectEnvelope(first503, 503, "busy");

  std::vector<nlohmann::ordered_json> notes;
  for (int i = 0; i < 12000; ++i)
    notes.push_back(noteRecord(std::to_string(100000 + i) + "-0000-4000-8000-000000000000",
                               TestServer::kStart, std::string(80, 'a')));
  const std::string big = syncBody(0, changeSet(notes)).dump();
  ASSERT_GT(big.size(), 1024u * 1024);
  const Answer refused = api.call("POST", "/v1/sync", big, token);
  expectEnvelope(refused, 503, "busy");
  EXPECT_FALSE(refused.header("Retry-After").empty());

  // Small requests go on meanwhile.
  EXPECT_EQ(api.json("POST", "/v1/sync", {{"since", 0}}, token).status, 200);
  EXPECT_EQ(healthz(server.port()).status, 200);

  // Once the first is gone the place is free again.
  first.send(std::string(1'500'000, ' '));
  Answer accepted;
  for (int i = 0; i < 2000 && accepted.status != 200; ++i) {
    accepted = api.call("POST", "/v1/sync", big, token);
    if (accepted.status == 503) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(accepted.status, 200) << accepted.raw;
  EXPECT_EQ(accepted.body["accepted"], 12000);
}

}  // namespace
}  // namespace kalamo::testing
