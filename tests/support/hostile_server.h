#pragma once
// An HTTP peer on 127.0.0.1 that misbehaves on purpose, for the tests of what a client does with
// answers it must not trust: nested too deep, trickled, too long, cut off. It reads each request
// whole (headers and a Content-Length body) and plays back one scripted answer: pieces of bytes,
// each sent after its pause; the last piece may repeat until the client hangs up. Connections
// are served one at a time; the destructor stops a playback at its next piece.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kalamo::testing {

class HostileServer {
 public:
  struct Piece {
    std::string bytes;
    std::chrono::milliseconds pause{0};  // before the bytes go out
  };
  struct Script {
    std::vector<Piece> pieces;
    bool repeatLast = false;  // until the client hangs up
  };

  // A whole answer at once: the status line, `headers` (each ending in CRLF) and the body.
  static std::string head(int status, const std::string& headers) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\n" + headers + "\r\n";
  }
  static Script whole(int status, const std::string& body,
                      const std::string& type = "application/json") {
    return {{{head(status, "Content-Type: " + type +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n") +
              body}}};
  }
  // The headers at once, then the body one byte at a time, `pause` apart, for ever.
  static Script trickledBody(std::chrono::milliseconds pause) {
    return {{{head(200, "Content-Type: application/json\r\nContent-Length: 100000000\r\n")},
             {" ", pause}},
            true};
  }
  // The status line, then one header byte at a time, `pause` apart, for ever.
  static Script trickledHeaders(std::chrono::milliseconds pause) {
    return {{{"HTTP/1.1 200 X\r\n"}, {"X", pause}}, true};
  }
  // A body that never ends, in 16 KiB pieces `pause` apart.
  static Script endless(std::chrono::milliseconds pause) {
    return {{{head(200, "Content-Type: application/json\r\n")}, {std::string(16384, ' '), pause}},
            true};
  }
  // `sent` of `body` after announcing all of it, then the connection drops; or with
  // `announced` false, an answer whose end is the connection's end.
  static Script cutOff(const std::string& body, std::size_t sent, bool announced) {
    const std::string length =
        announced ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : "";
    return {{{head(200, "Content-Type: application/json\r\nConnection: close\r\n" + length) +
              body.substr(0, sent)}}};
  }

  explicit HostileServer(Script script) : HostileServer() { answer(std::move(script)); }
  HostileServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(listener_, 16);
    thread_ = std::thread([this] { serve(); });
  }
  ~HostileServer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    ::close(listener_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  void answer(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  // How many requests arrived whole, and the last one (head and body as sent).
  int requests() const { return requests_; }
  std::string lastRequest() {
    std::lock_guard lock(mutex_);
    return last_;
  }

 private:
  bool stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
  }
  // Waits `pause`; false when the server is stopping.
  bool rest(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, pause, [this] { return stop_; });
  }

  void serve() {
    while (!stopping()) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      if (readRequest(fd)) play(fd);
      ::close(fd);
    }
  }

  bool readRequest(int fd) {
    std::string in;
    std::size_t need = std::string::npos;
    char buffer[65536];
    while (in.size() < need) {
      pollfd p{fd, POLLIN, 0};
      if (stopping()) return false;
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      in.append(buffer, static_cast<std::size_t>(n));
      const std::size_t end = in.find("\r\n\r\n");
      if (need == std::string::npos && end != std::string::npos) {
        std::size_t length = 0;
        const std::size_t at = in.find("Content-Length: ");
        if (at != std::string::npos && at < end) length = std::stoul(in.substr(at + 16));
        need = end + 4 + length;
      }
    }
    std::lock_guard lock(mutex_);
    last_ = std::move(in);
    ++requests_;
    return true;
  }

  void play(int fd) {
    Script script;
    {
      std::lock_guard lock(mutex_);
      script = script_;
    }
    for (std::size_t i = 0; i < script.pieces.size(); ++i) {
      const bool last = i + 1 == script.pieces.size();
      do {
        const Piece& piece = script.pieces[i];
        if (!rest(piece.pause)) return;
        if (::send(fd, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(piece.bytes.size()))
          return;  // the client hung up
      } while (last && script.repeatLast);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  Script script_;
  std::string last_;
  std::atomic<int> requests_{0};
};

}  // namespace kalamo::testing
