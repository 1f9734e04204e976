#pragma once
// What the server tests share: the two storage engines as a test parameter, a throwaway
// PostgreSQL cluster (started once per test program as an unprivileged user, on a Unix socket in
// a temporary folder, removed at the end), a kalamo-server running in this process on a free
// loopback port with a clock the test moves, and a small HTTP client for its API.

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "server/server.h"
#include "support/temp_dir.h"

namespace kalamo::testing {

enum class Backend { Sqlite, Postgres };
std::string backendName(Backend b);

// A fresh, empty database of one engine: a file in a temporary folder, or a new database in
// the shared PostgreSQL cluster. `skipReason` is set when the engine is not on this machine.
class TestDatabase {
 public:
  explicit TestDatabase(Backend backend);
  const std::string& url() const { return url_; }
  const std::string& skipReason() const { return skipReason_; }

 private:
  TempDir dir_;
  std::string url_;
  std::string skipReason_;
};

struct Answer {
  int status = 0;       // 0: no answer at all
  nlohmann::json body;  // null when the body is not JSON
  std::string raw;
  std::string header(const std::string& name) const;
  std::map<std::string, std::string> headers;
};

// Calls to one server; `token` adds the bearer header.
class Api {
 public:
  explicit Api(int port) : port_(port) {}
  Answer call(const std::string& method, const std::string& path,
              const std::optional<std::string>& body = std::nullopt, const std::string& token = {},
              const std::string& contentType = "application/json") const;
  Answer json(const std::string& method, const std::string& path, const nlohmann::json& body,
              const std::string& token = {}) const {
    return call(method, path, body.dump(), token);
  }

  // Registers an account and returns {token, user id}.
  std::pair<std::string, std::string> signUp(const std::string& email,
                                             const std::string& password = "senha-forte-1",
                                             const std::string& device = "Kalamo de teste") const;
  std::string login(const std::string& email, const std::string& password = "senha-forte-1",
                    const std::string& device = "Outro aparelho") const;

 private:
  int port_;
};

// kalamo-server on 127.0.0.1 in this process; the clock starts at `kStart` and moves only when
// the test moves it.
class TestServer {
 public:
  static constexpr std::int64_t kStart = 1'800'000'000'000;
  explicit TestServer(const std::string& databaseUrl,
                      std::function<void(server::ServerOptions&)> tweak = {});
  ~TestServer();
  int port() const { return port_; }
  Api api() const { return Api(port_); }
  void advance(std::int64_t ms) { *now_ += ms; }

 private:
  std::shared_ptr<std::atomic<std::int64_t>> now_ =
      std::make_shared<std::atomic<std::int64_t>>(kStart);
  std::unique_ptr<server::KalamoServer> server_;
  std::thread thread_;
  int port_ = -1;
};

}  // namespace kalamo::testing
