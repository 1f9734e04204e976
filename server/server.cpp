/*
 * Assembles the server in one constructor and then hands control to the HTTP listener. The
 * database is opened and migrated before the services that refer to it are built, and the routes
 * are registered last, on top of those services. After construction the caller uses bind and then
 * run, which serves until stop is called; the destructor calls stop too.
 */
#include "server/server.h"

#include <chrono>
#include <ctime>
#include <mutex>

#include "server/api_error.h"
#include "server/blob_store.h"
#include "server/credentials.h"
#include "server/routes.h"
#include "server/schema.h"

namespace kalamo::server {

namespace {

constexpr std::int64_t kStaleUploadMs = 3600'000;

std::int64_t systemNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string utcStamp() {
  const std::time_t t = std::time(nullptr);
  // gmtime_r fills this local tm, where gmtime would share one buffer between threads.
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

std::unique_ptr<httplib::Server> makeListener(const ServerOptions& o) {
  // A lone certificate or key is refused here, since the next check looks only at the certificate
  // and a lone key would otherwise start plain HTTP.
  if (o.tlsCert.empty() != o.tlsKey.empty())
    throw std::invalid_argument("--tls-cert and --tls-key go together");
  if (o.tlsCert.empty()) return std::make_unique<httplib::Server>();
  auto tls = std::make_unique<httplib::SSLServer>(o.tlsCert.c_str(), o.tlsKey.c_str());
  if (!tls->is_valid()) throw std::invalid_argument("cannot load the TLS certificate or key");
  return tls;
}

}  // namespace

struct KalamoServer::Impl {
  Services services;
  std::unique_ptr<httplib::Server> http;
  // The routes call back into the router for every request, so it lives as long as the server.
  std::unique_ptr<Router> router;
  std::mutex logMutex;
};

KalamoServer::KalamoServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
  initCredentials();
  Services& s = impl_->services;
  s.clock = options.clock ? options.clock : &systemNow;
  s.db = openDatabase(options.database);
  {
    auto c = s.db->acquire();
    migrate(*c);
    // Migration goes first so the purge finds the current tables. With the clock at 10,000,000 ms
    // the cutoff passed is 6,400,000, one hour earlier.
    purgeStaleUploads(*c, s.clock() - kStaleUploadMs);
  }
  s.accounts = std::make_unique<Accounts>(*s.db, s.clock);
  s.sync = std::make_unique<SyncExchange>(*s.db, s.clock, options.syncPageSize);
  s.packs = std::make_unique<PackCatalogue>(options.packsDir);
  // Moved only after the fields above were read from it; from here on s.options is the one to use.
  s.options = std::move(options);

  impl_->http = makeListener(s.options);
  auto& http = *impl_->http;
  http.set_payload_max_length(kSyncBody);
  http.set_read_timeout(30, 0);
  http.set_write_timeout(30, 0);
  if (std::ostream* log = s.options.log) {
    // One line per request: time, address, method, path (never the query, a header or a body).
    http.set_logger([this, log](const httplib::Request& req, const httplib::Response& res) {
      // Requests are served on several threads, so the lock keeps each line whole.
      std::lock_guard lock(impl_->logMutex);
      *log << utcStamp() << ' ' << req.remote_addr << ' ' << req.method << ' ' << req.path << ' '
           << res.status << '\n';
      log->flush();
    });
  }
  // Unknown paths and methods get the envelope too.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // An error that already has a body keeps it; only empty answers are filled in.
    if (!res.body.empty()) return;
    const bool missing = res.status == 404;
    res.set_content(errorEnvelope(missing ? "not-found" : "http",
                                  missing ? "Endereço desconhecido neste servidor."
                                          : "O pedido não pôde ser atendido.")
                        .dump(),
                    "application/json");
  });

  // A stream without a buffer discards what is written; being static, it stays valid for every
  // router that refers to it.
  static std::ostream none(nullptr);
  impl_->router = std::make_unique<Router>(http, s.options.log ? *s.options.log : none);
  Router& router = *impl_->router;
  router.get("/healthz", [&s](Call& c) {
    s.db->acquire()->query("SELECT 1");
    c.json({{"ok", true}});
  });
  addAccountRoutes(router, s);
  addFileRoutes(router, s);
  addSyncRoutes(router, s);
  addPackRoutes(router, s);
  addVoiceRoutes(router, s);
}

KalamoServer::~KalamoServer() { stop(); }

int KalamoServer::bind() {
  auto& o = impl_->services.options;
  // Port 0 has its own call because the port number is known only after binding.
  if (o.port == 0) return impl_->http->bind_to_any_port(o.host);
  return impl_->http->bind_to_port(o.host, o.port) ? o.port : -1;
}

bool KalamoServer::run() { return impl_->http->listen_after_bind(); }

bool KalamoServer::running() const { return impl_->http->is_running(); }

void KalamoServer::stop() {
  if (impl_ && impl_->http) impl_->http->stop();
}

}  // namespace kalamo::server
