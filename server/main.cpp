// kalamo-server: the sync server of Kalamo.
//
//   kalamo-server [--database sqlite:PATH|postgresql://...] [--listen ADDR:PORT] [--packs DIR]
//                 [--tls-cert FILE --tls-key FILE] [--trusted-proxy CIDR]... [--voice-test-mode]
//   kalamo-server admin grant EMAIL [--database ...]

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "server/accounts.h"
#include "server/credentials.h"
#include "server/schema.h"
#include "server/server.h"

namespace {

const char* kUsage =
    "usage: kalamo-server [--database sqlite:PATH|postgresql://...] [--listen ADDR:PORT]\n"
    "                     [--packs DIR] [--tls-cert FILE --tls-key FILE]\n"
    "                     [--trusted-proxy CIDR]... [--voice-test-mode]\n"
    "       kalamo-server admin grant EMAIL [--database ...]\n";

// The server a signal should stop; set just before the handlers are installed and null again once
// run() has returned.
kalamo::server::KalamoServer* running = nullptr;

void onSignal(int) {
  if (running) running->stop();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kalamo::server;
  ServerOptions options;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and advances `i`, so the loop does not read it again as
    // a word. When the option comes last, the program ends with status 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--database") {
      options.database = value();
    } else if (a == "--listen") {
      const std::string listen = value();
      // The last colon divides host and port, so “::1:8787” gives host “::1” and port 8787.
      const auto colon = listen.rfind(':');
      if (colon == std::string::npos) {
        std::cerr << "--listen takes ADDR:PORT\n";
        return 2;
      }
      options.host = listen.substr(0, colon);
      options.port = std::atoi(listen.c_str() + colon + 1);
    } else if (a == "--packs") {
      options.packsDir = value();
    } else if (a == "--tls-cert") {
      options.tlsCert = value();
    } else if (a == "--tls-key") {
      options.tlsKey = value();
    } else if (a == "--trusted-proxy") {
      options.trustedProxies.push_back(value());
    } else if (a == "--voice-test-mode") {
      options.voiceTestMode = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a.rfind("--", 0) == 0) {
      std::cerr << "unknown option " << a << '\n' << kUsage;
      return 2;
    } else {
      words.push_back(a);
    }
  }

  try {
    if (!words.empty()) {
      // The one command is exactly three words, admin grant EMAIL. Misuse returns 2, as for bad
      // options, while an e-mail with no account returns 1.
      if (words.size() != 3 || words[0] != "admin" || words[1] != "grant") {
        std::cerr << kUsage;
        return 2;
      }
      initCredentials();
      auto db = openDatabase(options.database);
      migrate(*db->acquire());
      Accounts accounts(*db, [] { return std::int64_t{0}; });
      if (!accounts.grantSuperadmin(words[2])) {
        std::cerr << "no account with the e-mail " << words[2] << '\n';
        return 1;
      }
      std::cout << words[2] << " is now superadmin\n";
      return 0;
    }

    // Every open connection is a descriptor: allow as many as the system lets this process have.
    rlimit files{};
    // Raises the soft limit to the hard one, which needs no privilege. A failure is not fatal: the
    // server then runs with the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
      files.rlim_cur = files.rlim_max;
      setrlimit(RLIMIT_NOFILE, &files);
    }
    KalamoServer server(options);
    const int port = server.bind();
    if (port < 0) {
      std::cerr << "cannot listen on " << options.host << ':' << options.port << '\n';
      return 1;
    }
    // Shows the port that bind() returned, not the one asked for.
    std::cerr << "kalamo-server listening on " << options.host << ':' << port << " ("
              << (options.tlsCert.empty() ? "http" : "https") << ")" << std::endl;
    // Set before the handlers are installed, so the first signal they catch already finds the
    // server. Until then SIGINT and SIGTERM keep the action they had at start-up.
    running = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const bool ok = server.run();
    // Cleared while `server` still exists, since the handlers stay installed after run() returns
    // and the server is destroyed at the end of this block.
    running = nullptr;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "kalamo-server: " << e.what() << '\n';
    return 1;
  }
}
