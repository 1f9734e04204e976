/*
 * Assembles the server from its options, runs it and takes it down in order. The constructor opens
 * and migrates the database, builds the services on it, registers the routes and gives the router
 * to the front; bind() then starts the front and the sweeper thread, and run() serves until
 * stop(). Request handlers and the sweeper share the services in Impl, with one mutex for log
 * lines and another for the sweeper's stop flag. Teardown ends the front first, because requests
 * in progress still use the services.
 */
#include "server/server.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "server/api_error.h"
#include "server/blob_store.h"
#include "server/credentials.h"
#include "server/http_front.h"
#include "server/routes.h"
#include "server/schema.h"

namespace kalamo::server {

namespace {

// An upload with no chunk for this long has lost its client (the front drops a connection
// after seconds without progress).
constexpr std::int64_t kStaleUploadMs = 10 * 60'000;

std::int64_t systemNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string utcStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // gmtime_r fills the local tm, whereas gmtime would share one static buffer between request
  // threads.
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

std::string readPem(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A missing file shows in the stream's state, but an empty one opens normally and needs the
  // second test.
  if (!in || text.str().empty())
    throw std::invalid_argument("cannot load the TLS certificate or key");
  return text.str();
}

}  // namespace

// Declaration order matters: members are destroyed in reverse, so the front goes before its router
// and both go before the services, even when the server's constructor throws halfway.
struct KalamoServer::Impl {
  Services services;
  std::mutex logMutex;
  std::unique_ptr<Router> router;
  std::unique_ptr<HttpFront> front;
  bool bound = false;

  // The sweep of abandoned uploads.
  std::thread sweeper;
  std::mutex sweepMutex;
  std::condition_variable sweepWake;
  bool sweepStop = false;

  void logLine(const std::string& line) {
    if (std::ostream* log = services.options.log) {
      // Request threads and the sweeper log at the same time; the lock keeps each line whole.
      std::lock_guard lock(logMutex);
      *log << line << '\n';
      log->flush();
    }
  }

  // Runs in the constructor and on the sweeper thread. A database error is logged and dropped,
  // since an exception leaving a thread would end the process.
  void sweep() {
    try {
      purgeStaleUploads(*services.db->acquire(), services.clock() - kStaleUploadMs);
    } catch (const std::exception& e) {
      logLine(std::string("error sweeping uploads: ") + e.what());
    }
  }

  void startSweeper() {
    sweeper = std::thread([this] {
      std::unique_lock lock(sweepMutex);
      const auto period = std::chrono::milliseconds(services.options.uploadSweepMs);
      // wait_for gives false when the period passes, which means sweep, and true once sweepStop is
      // set, which ends the loop. A stop requested during a sweep is seen before the next wait.
      while (!sweepWake.wait_for(lock, period, [this] { return sweepStop; })) {
        // Released while the database works, so stopSweeper() can set the flag without waiting for
        // the lock.
        lock.unlock();
        sweep();
        lock.lock();
      }
    });
  }

  void stopSweeper() {
    {
      // Setting the flag under the mutex prevents it from slipping in between the sweeper's check
      // and its wait, where the wake-up would be lost.
      std::lock_guard lock(sweepMutex);
      sweepStop = true;
    }
    sweepWake.notify_all();
    // The thread is not joinable when bind() never succeeded, because it was never started.
    if (sweeper.joinable()) sweeper.join();
  }
};

KalamoServer::KalamoServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
  initCredentials();
  if (options.tlsCert.empty() != options.tlsKey.empty())
    throw std::invalid_argument("--tls-cert and --tls-key go together");
  FrontOptions front;
  front.host = options.host;
  front.port = options.port;
  if (!options.tlsCert.empty()) {
    front.tlsCert = readPem(options.tlsCert);
    front.tlsKey = readPem(options.tlsKey);
  }
  for (const auto& cidr : options.trustedProxies) front.proxies.add(cidr);
  front.idleTimeoutSeconds = options.idleTimeoutSeconds;
  front.connectionsPerAddress = options.connectionsPerAddress;
  front.largeRequests = options.largeRequests;

  Services& s = impl_->services;
  s.clock = options.clock ? options.clock : &systemNow;
  s.db = openDatabase(options.database);
  {
    // The lease ends with this block, so the migrated connection is back in the pool before the
    // services are built.
    auto c = s.db->acquire();
    migrate(*c);
  }
  s.accounts = std::make_unique<Accounts>(*s.db, s.clock);
  s.sync = std::make_unique<SyncExchange>(*s.db, s.clock, options.syncPageSize);
  s.packs = std::make_unique<PackCatalogue>(options.packsDir);
  // Moved only after the last read of `options`, and before the first sweep, whose errors are
  // logged through services.options.log.
  s.options = std::move(options);
  impl_->sweep();

  // A stream without a buffer discards what is written to it; being static, it outlives any router
  // that was given it.
  static std::ostream none(nullptr);
  impl_->router = std::make_unique<Router>(s.options.log ? *s.options.log : none);
  Router& router = *impl_->router;
  router.get("/healthz", [&s](Call& c) {
    // Querying the database makes the health check fail when the database does, not only when the
    // process is down.
    s.db->acquire()->query("SELECT 1");
    c.json({{"ok", true}});
  });
  addAccountRoutes(router, s);
  addFileRoutes(router, s);
  addSyncRoutes(router, s);
  addPackRoutes(router, s);
  addVoiceRoutes(router, s);

  if (s.options.log) {
    // One line per request: time, client address, method, path (never the query, a header or a
    // body).
    front.log = [this](const HttpRequest& req, int status) {
      std::ostringstream line;
      line << utcStamp() << ' ' << req.client << ' ' << req.method << ' ' << req.path << ' '
           << status;
      impl_->logLine(line.str());
    };
    front.error = [this](const std::string& message) { impl_->logLine("http: " + message); };
  }
  impl_->front = std::make_unique<HttpFront>(std::move(front), router);
}

KalamoServer::~KalamoServer() {
  stop();
  impl_->front.reset();  // finishes the requests in progress while the services still stand
  // Must come before impl_ is destroyed: destroying a std::thread that is still joinable
  // terminates the program.
  impl_->stopSweeper();
}

int KalamoServer::bind() {
  int port = -1;
  try {
    // A runtime_error becomes -1, while std::invalid_argument is a logic_error and passes through
    // to the caller.
    port = impl_->front->start();
  } catch (const std::runtime_error&) {
    return -1;
  }
  impl_->bound = true;
  // Started only after a successful start of the front, so a failed bind leaves no thread behind.
  impl_->startSweeper();
  return port;
}

bool KalamoServer::run() {
  if (!impl_->bound) return false;
  impl_->front->run();
  return true;
}

bool KalamoServer::running() const { return impl_->front && impl_->front->started(); }

void KalamoServer::stop() {
  if (impl_ && impl_->front) impl_->front->stop();
}

}  // namespace kalamo::server
