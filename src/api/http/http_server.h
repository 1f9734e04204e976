#pragma once
// Browser mode: the page and the core over HTTP on 127.0.0.1 only.
//   GET /...            the page's files (see http_assets.h) with the content security policy
//   POST /rpc           {"method", "args"} -> {"ok", "value"} or {"ok": false, "error"}
//   GET /events         server-sent events, one `data: {"name", "detail"}` per core event
//   GET /__kalamo/device.js   the device-storage snapshot as the page's first script
// Every /rpc, /events and /__kalamo request must carry the run's token (`?token=`); the page
// address printed at start carries it.

#include <filesystem>
#include <memory>
#include <string>

#include "api/core.h"

namespace kalamo::api {

class HttpServer {
 public:
  // `assets` is the built page folder (ui/dist). `token` empty: a random one is made.
  HttpServer(Core& core, std::filesystem::path assets, std::string token = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1:`port` (0: any free port); returns the port or throws std::runtime_error.
  int bind(int port);
  // Serves until stop(); call after bind().
  void listen();
  // Starts listen() on a thread of its own (tests, embedding).
  void start();
  void stop();

  int port() const;
  const std::string& token() const;
  // The page address with the token: http://127.0.0.1:PORT/?token=...
  std::string url() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// 128 random bits as 32 lower-case hex digits.
std::string randomToken();

}  // namespace kalamo::api
