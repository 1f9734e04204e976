#pragma once
// kalamo-server as an object: the database (migrated on start), the services and every /v1/ route
// over one HTTP (or HTTPS) listener. main.cpp runs one; the tests and benchmarks run theirs in
// process on 127.0.0.1.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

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
};

class KalamoServer {
 public:
  // Opens and migrates the database; throws on a bad option or an unusable database.
  explicit KalamoServer(ServerOptions options);
  ~KalamoServer();

  // Binds options.host:options.port (port 0: any free port); returns the port, or -1.
  int bind();
  // Serves until stop(); returns false when the listener failed.
  bool run();
  // True once run() is accepting connections.
  bool running() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kalamo::server
