/*
 * Serves the page's files, its calls and its event stream over HTTP on the local host. A POST to
 * /rpc is parsed and given to the core's dispatcher while the HTTP thread waits for the reply.
 * Each /events stream has a Subscriber queue, filled on whichever thread emits an event and
 * emptied by the HTTP thread. Other GET paths map to a file whose encoded bytes are kept in memory
 * until the file changes. bind() must come first, then listen() or start(); stop() wakes the
 * streams before it joins the thread.
 */
#include "api/http/http_server.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "api/call_request.h"
#include "api/http/http_assets.h"
#include "api/http/http_encoding.h"
#include "text/json_input.h"

namespace kalamo::api {

namespace {

constexpr const char* kHost = "127.0.0.1";
// The longest an idle event stream stays silent. It also bounds how long a stream sleeps before
// its next write can show that the client has gone.
constexpr auto kKeepAlive = std::chrono::seconds(15);

// None means the file could not be opened; an empty file gives an empty string. Binary mode keeps
// the bytes as they are on disk.
std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool sameToken(const std::string& given, const std::string& token) {
  if (given.size() != token.size()) return false;
  // Differences are gathered over the whole length instead of stopping at the first, so the time
  // taken does not tell how many leading characters matched.
  unsigned diff = 0;
  for (std::size_t i = 0; i < token.size(); ++i)
    diff |= static_cast<unsigned char>(given[i] ^ token[i]);
  return diff == 0;
}

void sendJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
  // would throw.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

// {"ok":true,"value":<text>} without copying the text, which may be the whole sync file.
void sendWritten(httplib::Response& res, std::shared_ptr<const std::string> text) {
  static constexpr std::string_view kHead = "{\"ok\":true,\"value\":";
  static constexpr std::string_view kTail = "}";
  // Computed before the lambda below moves `text` away. The head is 19 bytes, so a 5-byte text
  // gives 25 in all: offsets 0 to 18 fall in the head, 19 to 23 in the text and 24 in the tail.
  // Each provider call sends from one piece only, and the library calls again for the rest.
  const std::size_t length = kHead.size() + text->size() + kTail.size();
  res.status = 200;
  res.set_content_provider(
      length, "application/json; charset=utf-8",
      [text = std::move(text)](std::size_t offset, std::size_t wanted, httplib::DataSink& sink) {
        // The piece of head, text or tail that starts at `offset`.
        std::string_view part;
        if (offset < kHead.size()) {
          part = kHead.substr(offset);
        } else if (offset < kHead.size() + text->size()) {
          part = std::string_view(*text).substr(offset - kHead.size());
        } else {
          part = kTail.substr(offset - kHead.size() - text->size());
        }
        part = part.substr(0, std::min(part.size(), wanted));
        return sink.write(part.data(), part.size());
      });
}

// One open /events stream: core events queue up here until the stream writes them.
struct Subscriber {
  // Guards `queue` and `closed`, which the emitting thread, the HTTP thread and stop() share.
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::string> queue;
  bool closed = false;

  void push(std::string chunk) {
    {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(chunk));
    }
    // Notified after the lock is released, so the woken stream does not run straight into a held
    // mutex.
    wake.notify_one();
  }
  void close() {
    {
      std::lock_guard lock(mutex);
      closed = true;
    }
    wake.notify_all();
  }
};

}  // namespace

std::string randomToken() {
  std::random_device rd;
  std::ostringstream out;
  // Four 32-bit values of 8 hex digits each make a token of 32 characters; the ninth byte of the
  // buffer holds the terminating null.
  for (int i = 0; i < 4; ++i) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
    out << buf;
  }
  return out.str();
}

struct HttpServer::Impl {
  Core& core;
  std::filesystem::path assets;
  std::string token;
  std::string csp;
  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::mutex subscribersMutex;
  std::set<std::shared_ptr<Subscriber>> subscribers;
  // Size and time describe the file on disk, not `body`, which may be edited and compressed. They
  // are compared with the disk again on each request.
  struct AssetCopy {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed;
    std::shared_ptr<const std::string> body;
  };
  std::mutex assetsMutex;
  std::map<std::pair<std::string, ContentEncoding>, AssetCopy> assetCopies;

  Impl(Core& c, std::filesystem::path a, std::string t)
      : core(c), assets(std::move(a)), token(t.empty() ? randomToken() : std::move(t)) {
    // The policy file is optional. Its trailing line breaks are cut because a header value cannot
    // contain them.
    if (auto text = readFile(assets / "csp.txt")) {
      csp = *text;
      while (!csp.empty() && (csp.back() == '\n' || csp.back() == '\r')) csp.pop_back();
    }
    server.set_payload_max_length(text::kCallJsonMaxBytes);
    // Replies are small: without this, delayed acknowledgement holds each one back ~40 ms.
    server.set_tcp_nodelay(true);
    server.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                                {"Referrer-Policy", "no-referrer"},
                                {"Cross-Origin-Resource-Policy", "same-origin"}});
    routes();
  }

  // Sends the 403 itself, so a handler only has to return on false. A missing parameter reads as
  // an empty string, which fails the length comparison because the constructor never leaves
  // `token` empty.
  bool authorised(const httplib::Request& req, httplib::Response& res) {
    if (sameToken(req.get_param_value("token"), token)) return true;
    sendJson(res, 403, {{"ok", false}, {"error", "Acesso negado."}});
    return false;
  }

  // The library tries GET patterns in the order they were registered, so the catch-all has to stay
  // last or it would swallow /events and the device script.
  void routes() {
    server.Post("/rpc", [this](const httplib::Request& req, httplib::Response& res) {
      if (!authorised(req, res)) return;
      CallRequest call;
      try {
        call = readCallRequest(req.body);
      } catch (const CallRequestError&) {
        sendJson(res, 400, {{"ok", false}, {"error", "Pedido inválido."}});
        return;
      }
      const auto started = std::chrono::steady_clock::now();
      // Blocks this HTTP thread until the method replies, so the time measured includes waiting in
      // the study thread's queue. A method's failure still goes out with status 200 and ok false;
      // 400 is for a request that cannot be read.
      Reply r = core.dispatcher().call(call.method, std::move(call.args));
      // The core's share of the call, for the browser's timing panel and the bridge benchmarks.
      res.set_header("Server-Timing",
                     "core;dur=" + std::to_string(std::chrono::duration<double, std::milli>(
                                                      std::chrono::steady_clock::now() - started)
                                                      .count()));
      // A reply already written as JSON text is streamed as it is instead of being parsed and
      // dumped again.
      if (r.ok && r.text)
        sendWritten(res, std::move(r.text));
      else if (r.ok)
        sendJson(res, 200, {{"ok", true}, {"value", r.value}});
      else
        sendJson(res, 200, {{"ok", false}, {"error", r.error}});
    });

    server.Get("/events", [this](const httplib::Request& req, httplib::Response& res) {
      if (!authorised(req, res)) return;
      auto sub = std::make_shared<Subscriber>();
      {
        std::lock_guard lock(subscribersMutex);
        // Listed here so that stop() can find the stream and wake it.
        subscribers.insert(sub);
      }
      auto id =
          core.events().subscribe([sub](const std::string& name, const nlohmann::json& detail) {
            nlohmann::json msg = {{"name", name}, {"detail", detail}};
            // The compact dump escapes line breaks inside strings, so a message stays on one data
            // line, and the blank line ends the event. push() only queues, so the emitting thread
            // does not wait for a client's socket.
            sub->push("data: " + msg.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
                      "\n\n");
          });
      res.set_header("Cache-Control", "no-store");
      res.set_chunked_content_provider(
          "text/event-stream",
          [sub](std::size_t offset, httplib::DataSink& sink) {
            std::unique_lock lock(sub->mutex);
            // Offset 0 means nothing has been sent yet. A line starting with a colon is a comment
            // in an event stream, so the client gets bytes at once without seeing an event.
            if (offset == 0) {
              lock.unlock();
              const std::string hello = ": kalamo\n\n";
              return sink.write(hello.data(), hello.size());
            }
            sub->wake.wait_for(lock, kKeepAlive,
                               [&] { return sub->closed || !sub->queue.empty(); });
            // Closing wins over queued events: what is still in the queue is dropped.
            if (sub->closed) {
              sink.done();
              return true;
            }
            std::deque<std::string> out;
            // Takes the whole queue in one step, so the lock is not held during socket writes and
            // push() can go on.
            out.swap(sub->queue);
            lock.unlock();
            // The wait ended without an event. Writing a comment line keeps the connection in use,
            // and a failed write ends the stream.
            if (out.empty()) out.push_back(": keep-alive\n\n");
            for (const auto& chunk : out)
              if (!sink.write(chunk.data(), chunk.size())) return false;
            return true;
          },
          [this, sub, id](bool) {
            // Runs when the stream ends for whatever reason. Without it the bus would go on
            // filling a queue that no thread empties.
            core.events().unsubscribe(id);
            std::lock_guard lock(subscribersMutex);
            subscribers.erase(sub);
          });
    });

    server.Get("/__kalamo/device.js", [this](const httplib::Request& req, httplib::Response& res) {
      if (!authorised(req, res)) return;
      // The snapshot is taken afresh for each request, so a stored copy could show old settings.
      res.set_header("Cache-Control", "no-store");
      res.set_content("window.__KALAMO_DEVICE__=" +
                          core.device().snapshot().dump(-1, ' ', true,
                                                        nlohmann::json::error_handler_t::replace) +
                          ";\n",
                      "text/javascript; charset=utf-8");
    });

    server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      serveAsset(req, res);
    });
  }

  // The bytes to send for a page file in one encoding, made once per file version (its size and
  // time of change) and kept for the run; none when the file cannot be read.
  std::shared_ptr<const std::string> assetBody(const std::string& name, ContentEncoding encoding) {
    std::error_code ec;
    const std::filesystem::path file = assets / name;
    const auto size = std::filesystem::file_size(file, ec);
    // The second call is skipped after a failure because it would overwrite `ec` and hide the
    // first error.
    const auto changed = ec ? std::filesystem::file_time_type() : last_write_time(file, ec);
    if (ec) return nullptr;
    // Held through reading and compressing, so requests arriving together for a new file make one
    // copy and the others wait for it. When reading fails the entry stays unmatched, and the next
    // request tries again.
    std::lock_guard lock(assetsMutex);
    AssetCopy& copy = assetCopies[{name, encoding}];
    if (copy.body && copy.size == size && copy.changed == changed) return copy.body;
    std::optional<std::string> body = readFile(file);
    if (!body) return nullptr;
    // The edit comes before encoding, so the compressed copies contain it too. A page without a
    // script tag is left unchanged.
    if (name == "index.html") {
      // The snapshot script goes before the page's first script (the appearance step).
      std::size_t at = body->find("<script");
      if (at != std::string::npos)
        body->insert(at, "<script src=\"/__kalamo/device.js?token=" + token + "\"></script>\n    ");
    }
    copy = {size, changed, std::make_shared<const std::string>(encodeContent(*body, encoding))};
    return copy.body;
  }

  void serveAsset(const httplib::Request& req, httplib::Response& res) {
    auto name = resolveAsset(req.path, [this](const std::string& rel) {
      std::error_code ec;
      // The error-code form returns false for a path that cannot be examined instead of throwing
      // inside a request.
      return std::filesystem::is_regular_file(assets / rel, ec);
    });
    const std::string type = name ? assetMediaType(*name) : std::string();
    const bool compressible = worthCompressing(type);
    const ContentEncoding encoding =
        compressible ? preferredEncoding(req.get_header_value("Accept-Encoding"))
                     : ContentEncoding::Identity;
    // An unmapped path and an unreadable file both give null and end in the same 404.
    std::shared_ptr<const std::string> body = name ? assetBody(*name, encoding) : nullptr;
    if (!body) {
      res.status = 404;
      res.set_content("Não encontrado.", "text/plain; charset=utf-8");
      return;
    }
    if (*name == "index.html") {
      res.set_header("Cache-Control", "no-store");
      if (!csp.empty()) res.set_header("Content-Security-Policy", csp);
    } else if (name->starts_with("assets/")) {
      // Browsers may keep these for 365 days without asking again, so a file under assets/ needs a
      // new name when its content changes.
      res.set_header("Cache-Control", "public, max-age=31536000, immutable");
    }
    // Set even when the body goes out uncompressed, since a cache must know that the answer
    // depends on what the request accepts.
    if (compressible) res.set_header("Vary", "Accept-Encoding");
    if (encoding != ContentEncoding::Identity)
      res.set_header("Content-Encoding", std::string(encodingToken(encoding)));
    // Sent as it is: a body given with set_content would be compressed again by the HTTP
    // library, on every request.
    res.set_content_provider(
        body->size(), type,
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          // The captured pointer keeps these bytes alive even if a newer version replaces the
          // cached copy during sending.
          return sink.write(body->data() + offset, length);
        });
  }
};

HttpServer::HttpServer(Core& core, std::filesystem::path assets, std::string token)
    : impl_(std::make_unique<Impl>(core, std::move(assets), std::move(token))) {}

// The server thread uses impl_, so it must have ended before the members are destroyed.
HttpServer::~HttpServer() { stop(); }

int HttpServer::bind(int port) {
  // Port 0 lets the system choose a free port. Both forms give a port above 0 or a failure value,
  // which the check below turns into an exception.
  int bound = port == 0 ? impl_->server.bind_to_any_port(kHost)
                        : (impl_->server.bind_to_port(kHost, port) ? port : -1);
  if (bound <= 0)
    throw std::runtime_error("Não foi possível abrir a porta " + std::to_string(port) + " em " +
                             kHost + ".");
  impl_->port = bound;
  return bound;
}

void HttpServer::listen() { impl_->server.listen_after_bind(); }

void HttpServer::start() {
  // listen() blocks while serving, hence the separate thread. The loop below holds the caller
  // until the server is running.
  impl_->thread = std::thread([this] { listen(); });
  while (!impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpServer::stop() {
  {
    std::lock_guard lock(impl_->subscribersMutex);
    // Must come before the join: a stream asleep in its wait could otherwise hold up the shutdown
    // for as long as 15 seconds. The locks are taken in the order subscribersMutex, then the
    // subscriber's own, and a stream must not take them the other way round.
    for (const auto& sub : impl_->subscribers) sub->close();
  }
  impl_->server.stop();
  // Not joinable when the caller ran listen() on its own thread or after an earlier stop().
  if (impl_->thread.joinable()) impl_->thread.join();
}

int HttpServer::port() const { return impl_->port; }
const std::string& HttpServer::token() const { return impl_->token; }

// Only useful after bind(), since the port is 0 until then.
std::string HttpServer::url() const {
  return std::string("http://") + kHost + ":" + std::to_string(impl_->port) +
         "/?token=" + impl_->token;
}

}  // namespace kalamo::api
