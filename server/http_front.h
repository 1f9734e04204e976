#pragma once
// The server's HTTP (or HTTPS) front over GNU libmicrohttpd: a few event threads read and write
// the connections, and a request reaches the work pool only once its headers and body are in,
// so a slow or silent client holds a socket, never a thread. A connection without progress for
// `idleTimeoutSeconds` is dropped (headers, body and answer alike); each address may keep
// `connectionsPerAddress` connections open (trusted proxies are exempt); the listen backlog is
// `backlog`. Bodies past `largeBody` bytes are large requests: at most `largeRequests` of them
// are read at once, the others are answered 503 with Retry-After before their body is read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/http_message.h"
#include "server/proxy_trust.h"

namespace kalamo::server {

class Router;

struct FrontOptions {
  std::string host = "127.0.0.1";
  int port = 8787;              // 0: any free port
  std::string tlsCert, tlsKey;  // PEM text; both set: HTTPS
  ProxyTrust proxies;
  int idleTimeoutSeconds = 10;
  int connectionsPerAddress = 64;  // a church's router may carry a whole congregation
  int maxConnections = 4096;
  int backlog = 1024;
  std::size_t largeBody = 1024 * 1024;
  int largeRequests = 2;
  int retryAfterSeconds = 5;
  std::size_t workers = 16;
  int eventThreads = 4;  // each reads and writes its share of the connections
  // Called once per answered request.
  std::function<void(const HttpRequest&, int status)> log;
  // Errors of the front itself (sockets, TLS), one line each.
  std::function<void(const std::string&)> error;
};

class HttpFront {
 public:
  HttpFront(FrontOptions options, Router& router);
  ~HttpFront();

  // Listens and starts serving; returns the port. Throws std::runtime_error when the address
  // cannot be bound, std::invalid_argument when the TLS certificate or key is unusable.
  int start();
  // Blocks until stop(), then finishes the requests in progress and closes every connection.
  void run();
  bool started() const;
  // Safe from a signal handler.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kalamo::server
