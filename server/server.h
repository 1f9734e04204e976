#pragma once
// kalamo-server as an object: the database (migrated on start), the services and every /v1/ route
// over one HTTP (or HTTPS) front, and the sweep of abandoned uploads. main.cpp runs one; the
// tests and benchmarks run theirs in process on 127.0.0.1.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace kalamo::server {

struct ServerOptions {
  std::string database = "sqlite:kalamo-server.db";
  std::string host = "127.0.0.1";
  int port = 8787;
  std::filesystem::path packsDir;  // empty: no packs offered
  std::string tlsCert, tlsKey;     // both set: HTTPS
  bool voiceTestMode = false;
  std::function<std::int64_t()> clock;  // ms since 1970; the system clock when empty
  std::ostream* log = &std::cerr;       // access log and errors; null for none
  std::size_t syncPageSize = 1000;
  // Reverse proxies whose X-Forwarded-For names the client ("ADDR/BITS" or "ADDR").
  std::vector<std::string> trustedProxies;
  int idleTimeoutSeconds = 10;               // a connection without progress this long is dropped
  int connectionsPerAddress = 64;            // open connections per client address
  int largeRequests = 2;                     // bodies over 1 MB read at once; the others get 503
  std::int64_t uploadSweepMs = 10 * 60'000;  // how often abandoned uploads are looked for
};

class KalamoServer {
 public:
  // Opens and migrates the database; throws on a bad option or an unusable database.
  explicit KalamoServer(ServerOptions options);
  ~KalamoServer();

  // Binds options.host:options.port (port 0: any free port) and starts accepting; returns the
  // port, or -1 when the address cannot be bound. Throws std::invalid_argument for an unusable
  // TLS certificate or key.
  int bind();
  // Serves until stop(); returns false when bind() had not succeeded.
  bool run();
  // True while connections are accepted.
  bool running() const;
  // Safe from a signal handler.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kalamo::server
