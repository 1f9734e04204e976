/*
 * A test takes a port from freePort and passes it to ServerProcess, whose constructor forks,
 * executes the server binary and polls /healthz before handing control back. Stopping goes through
 * kill, which signals the child and waits for it to exit; the destructor takes the same path with
 * SIGTERM.
 */
#pragma once
// kalamo-server as a process of its own, on a port free when it starts: for tests that kill it or
// read its memory from /proc.

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/server_harness.h"

namespace kalamo::testing {

inline int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, which asks the kernel to choose one; getsockname
  // reads that choice back.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

class ServerProcess {
 public:
  ServerProcess(const std::string& database, int port, std::vector<std::string> extra = {}) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);  // the access log
      ::dup2(quiet, 2);
      const std::string listen = "127.0.0.1:" + std::to_string(port);
      std::vector<std::string> words = {"kalamo-server", "--database", database, "--listen",
                                        listen};
      words.insert(words.end(), extra.begin(), extra.end());
      // argv points into the strings of words, so words must not change after this loop; execv
      // needs the closing null.
      std::vector<char*> argv;
      for (auto& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      ::execv(KALAMO_SERVER_BIN, argv.data());
      ::_exit(127);
    }
    const Api api(port);
    // At most 500 tries with 20 ms pauses, about ten seconds of waiting.
    for (int i = 0; i < 500 && api.call("GET", "/healthz").status != 200; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~ServerProcess() { kill(SIGTERM); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  pid_t pid() const { return pid_; }
  void kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    // Makes a second call do nothing, so the destructor never signals an already reaped pid.
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace kalamo::testing
