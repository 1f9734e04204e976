// kalamo serve [--port P] [--assets DIR] [--shipped-packs DIR]: browser mode on 127.0.0.1 until
// interrupted. --shipped-packs copies the packs the program ships with into the data directory
// first, as the desktop program does at every start.
//
// Self-update is the desktop program's. So that the update banner and panel can be looked at and
// tested in a browser against a local release feed, KALAMO_UPDATE_FEED and KALAMO_UPDATE_PUBKEY
// switch it on here too: with KALAMO_UPDATE_ROOT naming a per-user install (a folder as the
// desktop's bundle lays it out) an update is installed there; without it this counts as a system
// install. Nothing is restarted: the launcher starts the new version next time.

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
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

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::optional<api::Updates> localFeedUpdates() {
  const char* feed = environment("KALAMO_UPDATE_FEED");
  const char* key = environment("KALAMO_UPDATE_PUBKEY");
  if (!feed || !key) return std::nullopt;
  host::UpdaterConfig config;
  config.feedUrl = feed;
  config.publicKey = key;
  config.runningVersion = KALAMO_VERSION;
  if (const char* root = environment("KALAMO_UPDATE_ROOT"))
    config.install = host::UserInstall(root);
  return api::Updates{std::move(config), {}};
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
    api::Core core({api::dataDirectoryOrNone(), localFeedUpdates()});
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
