// kalamo serve [--port P] [--assets DIR] [--shipped-packs DIR]: browser mode on 127.0.0.1 until
// interrupted. --shipped-packs copies the packs the program ships with into the data directory
// first, as the desktop program does at every start.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "api/core.h"
#include "api/http/http_server.h"
#include "host/shipped_packs.h"
#include "verbs.h"

namespace kalamo::cli {

namespace {

// ui/dist of the source tree this program was built from, unless --assets names another.
std::filesystem::path defaultAssets() {
#ifdef KALAMO_UI_DIST
  return KALAMO_UI_DIST;
#else
  return "ui/dist";
#endif
}

}  // namespace

int run_serve(const Args& args) {
  int port = 0;
  std::filesystem::path assets = defaultAssets();
  std::optional<std::filesystem::path> shipped;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--port" && i + 1 < args.size()) {
      try {
        port = std::stoi(args[++i]);
      } catch (const std::exception&) {
        port = -1;
      }
      if (port < 0 || port > 65535) {
        std::fprintf(stderr, "kalamo serve: porta inválida: %s\n", args[i].c_str());
        return 2;
      }
    } else if (args[i] == "--assets" && i + 1 < args.size()) {
      assets = args[++i];
    } else if (args[i] == "--shipped-packs" && i + 1 < args.size()) {
      shipped = args[++i];
    } else {
      std::fputs(
          "uso: kalamo [--data-dir PASTA] serve [--port P] [--assets PASTA] [--shipped-packs "
          "PASTA]\n",
          stderr);
      return 2;
    }
  }
  if (!std::filesystem::is_regular_file(assets / "index.html")) {
    std::fprintf(stderr, "kalamo serve: interface não encontrada em %s (rode o build de ui/).\n",
                 assets.string().c_str());
    return 1;
  }
  // SIGINT/SIGTERM are taken by one waiting thread (every thread started later inherits the
  // blocked mask), which stops the server outside any signal handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    if (shipped) host::copy_shipped_packs(shipped, std::cerr);
    api::Core core({api::dataDirectoryOrNone()});
    api::HttpServer server(core, assets);
    server.bind(port);
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      server.stop();
    });
    std::printf("Kalamo no navegador: %s\n", server.url().c_str());
    std::fflush(stdout);
    server.listen();
    pthread_kill(waiter.native_handle(), SIGTERM);  // wakes the waiter when listen ended itself
    waiter.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalamo serve: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace kalamo::cli
