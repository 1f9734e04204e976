/*
 * Serves HTTP or HTTPS by driving libmicrohttpd callbacks on event threads and running handlers on
 * a work pool. Each request gets an Exchange: access() calls begin() on the headers, receive() for
 * body bytes and dispatch() once the body is in; dispatch() suspends the connection, a worker runs
 * work() and resumes it, and the next access() call sends the result through answer(). Routes with
 * a sink also dispatch in mid-body, and streamed answers use the same suspend and resume in
 * readStream(). The counter inFlight and the flag stopping tie these tasks to shutdown(), which
 * waits for them before stopping the daemon.
 */
#include "server/http_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include "server/api_error.h"
#include "server/router.h"
#include "server/text_field.h"
#include "server/work_pool.h"

namespace kalamo::server {

namespace {

// Refused bodies up to this size are read and dropped so that the client gets the answer; past
// it the connection is closed after the answer.
constexpr std::uint64_t kDrainLimit = 64 * 1024 * 1024;
// A streamed body goes to its sink in pieces of about this size.
constexpr std::size_t kSinkPiece = 256 * 1024;
// A streamed answer is fetched in pieces of this size.
constexpr std::size_t kStreamPiece = 256 * 1024;

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoded (and '+' as a space in a query); a malformed escape stays as written.
std::string percentDecoded(std::string_view s, bool query) {
  // In “%41” the digits give 4 * 16 + 1 = 65, “A”, and the loop jumps past both. “%4” at the end
  // of the text lacks a digit and “%zz” has no valid one, so their characters are copied as they
  // are.
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += query && s[i] == '+' ? ' ' : s[i];
  }
  return out;
}

// Numeric text of an IPv4 or IPv6 address; another family gives an empty string. The same text is
// the key in perAddress and becomes the request's peer.
std::string addressText(const sockaddr* sa) {
  char text[INET6_ADDRSTRLEN] = "";
  if (sa->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
  else if (sa->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text, sizeof text);
  return text;
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (sameName(k, name)) return v;
  return {};
}

bool HttpRequest::hasHeader(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (sameName(k, name)) return true;
  return false;
}

std::string HttpRequest::queryValue(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return {};
}

// State shared by the event threads and the workers. The counters and the flag are atomic,
// perAddress is touched under addressMutex, and an Exchange passes between threads by suspending
// and resuming its connection.
struct HttpFront::Impl {
  FrontOptions o;
  Router& router;
  WorkPool pool;
  MHD_Daemon* daemon = nullptr;
  int listenFd = -1;
  int wakeRead = -1, wakeWrite = -1;
  std::atomic<bool> stopping{false};
  std::atomic<int> inFlight{0};  // tasks that will resume a suspended connection
  std::atomic<int> largeInUse{0};
  std::mutex addressMutex;
  std::map<std::string, int> perAddress;

  Impl(FrontOptions options, Router& r)
      : o(std::move(options)), router(r), pool(std::max<std::size_t>(1, o.workers)) {}

  // One request on one connection, from its headers until MHD is done with it.
  struct Exchange {
    Impl* front = nullptr;
    MHD_Connection* connection = nullptr;
    HttpRequest req;
    HttpResponse res;
    const Route* route = nullptr;
    std::string body;
    // Counts dropped bytes as well, since access() measures it against kDrainLimit after a
    // refusal.
    std::uint64_t received = 0;
    bool large = false;     // holds one of the large-request places
    bool answered = false;  // `res` is the answer; the rest of the body is dropped
    // Set by access() before the last dispatch(); tells work() to finish the sink instead of
    // waiting for another piece.
    bool bodyDone = false;
    // Streamed routes.
    std::unique_ptr<BodySink> sink;
    bool sinkOpened = false;

    ~Exchange() {
      releaseLarge();
      front->abandonSink(*this);  // a client gone mid-upload
    }
    void releaseLarge() {
      if (large) {
        large = false;
        front->largeInUse.fetch_sub(1);
      }
    }
    void refuse(const ApiError& e) {
      // Starts from an empty response, so that headers, a file or a stream set before the failure
      // do not go out with the error.
      res = HttpResponse{};
      res.status = e.status();
      res.setContent(errorEnvelope(e.code(), e.what()).dump(), "application/json");
      if (e.retryAfter() > 0) res.setHeader("Retry-After", std::to_string(e.retryAfter()));
      answered = true;
    }
  };

  // --- connections -------------------------------------------------------------------------

  static MHD_Result acceptPolicy(void* cls, const sockaddr* addr, socklen_t) {
    // Only reads the count; connectionNotice() changes it. With a limit of 64, an address holding
    // 63 connections gets one more and one holding 64 is turned away. Trusted proxies are counted
    // too, but pass here.
    auto* self = static_cast<Impl*>(cls);
    const std::string address = addressText(addr);
    if (self->o.proxies.trusted(address)) return MHD_YES;
    std::lock_guard lock(self->addressMutex);
    const auto it = self->perAddress.find(address);
    return it == self->perAddress.end() || it->second < self->o.connectionsPerAddress ? MHD_YES
                                                                                      : MHD_NO;
  }

  static void connectionNotice(void* cls, MHD_Connection* connection, void** socketContext,
                               MHD_ConnectionNotificationCode code) {
    auto* self = static_cast<Impl*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      // Answers go out as soon as they are written, not after the client's delayed ACK.
      if (const auto* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)) {
        const int on = 1;
        setsockopt(fd->connect_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      }
      const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
      // Lives as long as the connection: begin() copies it into req.peer, and the close notice
      // below needs it to find the entry to count down.
      auto* address = new std::string(info ? addressText(info->client_addr) : "");
      *socketContext = address;
      std::lock_guard lock(self->addressMutex);
      ++self->perAddress[*address];
      return;
    }
    auto* address = static_cast<std::string*>(*socketContext);
    if (!address) return;
    {
      std::lock_guard lock(self->addressMutex);
      if (const auto it = self->perAddress.find(*address);
          it != self->perAddress.end() && --it->second <= 0)
        self->perAddress.erase(it);
    }
    delete address;
    *socketContext = nullptr;
  }

  static void completed(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    // The destructor returns a large place and abandons an unfinished sink. A null context is what
    // makes access() call begin(), so the next request on a kept-alive connection starts afresh.
    delete static_cast<Exchange*>(*context);
    *context = nullptr;
  }

  static void mhdLog(void* cls, const char* format, va_list ap) {
    auto* self = static_cast<Impl*>(cls);
    if (!self->o.error) return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, ap);
    std::string line = text;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    self->o.error(line);
  }

  // Paths and query values are decoded here, not by MHD, so that a decoded NUL is seen.
  static std::size_t keepEscapes(void*, MHD_Connection*, char* s) { return std::strlen(s); }

  static MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, size_t keySize,
                                  const char* value, size_t valueSize) {
    // A query key without “=” comes with a null value, stored here as an empty string.
    static_cast<HeaderList*>(cls)->emplace_back(std::string(key, keySize),
                                                value ? std::string(value, valueSize) : "");
    return MHD_YES;
  }

  // --- requests ----------------------------------------------------------------------------

  Exchange* begin(MHD_Connection* connection, const char* url, const char* method) {
    // Settles what can be refused from the headers alone. An exchange is returned either way:
    // `answered` is set on a refusal, otherwise `route` points to the match.
    auto* ex = new Exchange;
    ex->front = this;
    ex->connection = connection;
    HttpRequest& req = ex->req;
    req.method = method;
    MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &collectHeader, &req.headers);
    // MHD has already split the query at “&” and “=”, and decoding follows only now, so “a=x%26y”
    // is one value “x&y” and not two arguments.
    HeaderList rawQuery;
    MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, &collectHeader, &rawQuery);
    if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT))
      if (info->socket_context) req.peer = *static_cast<std::string*>(info->socket_context);
    req.client = o.proxies.client(req.peer, req.header("X-Forwarded-For"));
    const std::string length = req.header("Content-Length");
    // At most 18 digits are accepted, so stoull cannot overflow: the largest value is 10^18 - 1.
    // Anything else leaves contentLength empty, and receive() then enforces the limits on the
    // bytes that arrive.
    if (!length.empty() && length.find_first_not_of("0123456789") == std::string::npos &&
        length.size() < 19)
      req.contentLength = std::stoull(length);
    req.chunked = req.header("Transfer-Encoding").find("chunked") != std::string::npos;

    try {
      req.path = percentDecoded(url, false);
      requireCleanText(req.path, "endereço");
      for (const auto& [k, v] : rawQuery) {
        req.query.emplace_back(percentDecoded(k, true), percentDecoded(v, true));
        requireCleanText(req.query.back().first, "endereço");
        requireCleanText(req.query.back().second, req.query.back().first);
      }
      if (stopping) throw busy(o.retryAfterSeconds);
      ex->route = router.find(req.method, req.path, req.matches);
      if (!ex->route) {
        answerUnknownPath(ex->res);
        ex->answered = true;
        return ex;
      }
      const std::size_t max = ex->route->maxBody;
      if (req.contentLength && *req.contentLength > max) throw tooLargeFor(*ex->route);
      // Sink routes gather only a piece at a time, so they take no large place.
      if (!ex->route->sink && req.contentLength && *req.contentLength > o.largeBody)
        admitLarge(*ex);
    } catch (const ApiError& e) {
      ex->refuse(e);
    }
    return ex;
  }

  static ApiError tooLargeFor(const Route& r) {
    return r.tooLargeMessage.empty() ? tooLarge() : tooLarge(r.tooLargeMessage);
  }

  // A failed exchange reloads `used`, so the limit is tested again: with two places and one taken,
  // two rivals both read 1, one stores 2, and the other then reads 2 and is refused. begin() and
  // receive() may both call this for one request; the second call returns at once.
  void admitLarge(Exchange& ex) {
    if (ex.large) return;
    int used = largeInUse.load();
    do {
      if (used >= o.largeRequests) throw busy(o.retryAfterSeconds);
    } while (!largeInUse.compare_exchange_weak(used, used + 1));
    ex.large = true;
  }

  // Body bytes as they arrive (event thread). May suspend the connection for a sink piece.
  void receive(Exchange& ex, const char* data, std::size_t size) {
    ex.received += size;
    // Must come before `route` is used, which is null when begin() refused the path.
    if (ex.answered) return;  // dropped
    const Route& route = *ex.route;
    try {
      // Covers chunked bodies, which declare no length for begin() to check.
      if (ex.received > route.maxBody) throw tooLargeFor(route);
      if (route.sink) {
        ex.body.append(data, size);
        // With arrivals of 32 KiB, the eighth brings the buffer to 256 KiB and is dispatched. A
        // 600 KiB upload thus reaches the sink as 256, 256 and 88 KiB, the last once access() sees
        // the end of the body.
        if (ex.body.size() >= kSinkPiece && !dispatch(ex)) throw busy(o.retryAfterSeconds);
        return;
      }
      if (ex.received > o.largeBody) admitLarge(ex);
      ex.body.append(data, size);
    } catch (const ApiError& e) {
      abandonSink(ex);
      ex.body = std::string();
      ex.releaseLarge();
      ex.refuse(e);
    }
  }

  // Drops what a sink stored so far, on a worker (it talks to the database).
  void abandonSink(Exchange& ex) {
    if (!ex.sink) return;
    // Moving the sink out leaves ex.sink null, so a later call, such as the one from ~Exchange,
    // does nothing. A shared_ptr keeps the lambda copyable, which a captured unique_ptr would not.
    std::shared_ptr<BodySink> gone(std::move(ex.sink));
    pool.post([gone] { gone->abandon(); });
  }

  // Hands the exchange to a worker: the next sink piece, or the handler once the body is in.
  // False once the front is stopping.
  bool dispatch(Exchange& ex) {
    // Counted before `stopping` is read, so that shutdown() either sees this task or stops it.
    inFlight.fetch_add(1);
    if (stopping.load()) {
      inFlight.fetch_sub(1);
      return false;
    }
    // Suspended before the task is posted: a fast worker could otherwise resume the connection
    // first and leave it suspended for good. Until the resume MHD makes no access() call for it,
    // so no new bytes arrive meanwhile.
    MHD_suspend_connection(ex.connection);
    pool.post([this, &ex] {
      // inFlight is lowered last, since shutdown() may stop the daemon as soon as it reads zero.
      // After the resume `ex` is not touched, because the event thread may already have answered
      // and deleted it.
      work(ex);
      MHD_resume_connection(ex.connection);
      inFlight.fetch_sub(1);
    });
    return true;
  }

  // Runs on a worker: once per request with the whole body, or once per piece for a sink route,
  // which is answered only after finish() or a failure.
  void work(Exchange& ex) {
    Call call{ex.req, ex.res, {}};
    const Route& route = *ex.route;
    if (!route.sink) {
      call.body = std::move(ex.body);
      ex.body = std::string();
      router.guarded(call, [&] { route.handler(call); });
      // Read now, because releaseLarge() clears the flag. The place is given up only after the
      // handler has run, so o.largeRequests covers large bodies while they are read and handled.
      const bool wasLarge = ex.large;
      call.body = std::string();
      ex.releaseLarge();
      if (wasLarge) malloc_trim(0);  // give the large request's memory back to the system
      ex.answered = true;
      return;
    }
    std::string piece = std::move(ex.body);
    ex.body = std::string();
    const bool ok = router.guarded(call, [&] {
      if (!ex.sinkOpened) {
        ex.sinkOpened = true;
        ex.sink = route.sink(call);
      }
      if (!piece.empty()) ex.sink->chunk(piece);
      if (ex.bodyDone) {
        ex.sink->finish(call);
        ex.sink.reset();
        ex.answered = true;
      }
    });
    // The sink is abandoned after a failure in any piece, and receive() then drops the rest of the
    // body.
    if (!ok) {
      abandonSink(ex);
      ex.answered = true;
    }
  }

  MHD_Result answer(Exchange& ex) {
    HttpResponse& res = ex.res;
    MHD_Response* r = nullptr;
    if (res.file) {
      const int fd = ::open(res.file->c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st {};
      if (fd >= 0 && fstat(fd, &st) == 0) {
        // The response now owns the descriptor and closes it when destroyed; on the failing path
        // it is closed here.
        r = MHD_create_response_from_fd64(static_cast<std::uint64_t>(st.st_size), fd);
      } else {
        if (fd >= 0) ::close(fd);
        res.file.reset();
        answerUnknownPath(res);
      }
    }
    if (!r && res.stream) r = streamedResponse(ex);
    if (!r) {
      // The text moves to the heap because MHD sends it after this function has returned; the
      // callback deletes it with the response.
      auto* text = new std::string(std::move(res.body));
      r = MHD_create_response_from_buffer_with_free_callback_cls(
          text->size(), text->data(), [](void* p) { delete static_cast<std::string*>(p); }, text);
    }
    if (!r) return MHD_NO;
    if (!res.contentType.empty())
      MHD_add_response_header(r, "Content-Type", res.contentType.c_str());
    for (const auto& [k, v] : res.headers) MHD_add_response_header(r, k.c_str(), v.c_str());
    if (o.log) o.log(ex.req, res.status);
    const MHD_Result queued = MHD_queue_response(ex.connection, res.status, r);
    // Drops only this function's reference; the queued response keeps its own until it has been
    // sent.
    MHD_destroy_response(r);
    return queued;
  }

  // A body fetched piece by piece on a worker while the connection waits suspended.
  struct Stream {
    Impl* front;
    MHD_Connection* connection;
    BodyProducer produce;
    std::string piece;
    std::uint64_t pieceAt = 0;
    bool failed = false;
  };

  MHD_Response* streamedResponse(Exchange& ex) {
    auto* s = new Stream{this, ex.connection, std::move(ex.res.stream), {}, 0, false};
    return MHD_create_response_from_callback(ex.res.streamSize, 64 * 1024, &readStream, s,
                                             [](void* p) { delete static_cast<Stream*>(p); });
  }

  static ssize_t readStream(void* cls, std::uint64_t pos, char* buf, std::size_t max) {
    auto* s = static_cast<Stream*>(cls);
    // Serves what the buffered piece still holds. With pieceAt 262144, a piece of 262144 bytes and
    // pos 300000, `from` is 37856 and 224288 bytes remain, of which at most `max` are copied.
    if (pos >= s->pieceAt && pos < s->pieceAt + s->piece.size()) {
      const std::size_t from = pos - s->pieceAt;
      const std::size_t n = std::min(max, s->piece.size() - from);
      std::memcpy(buf, s->piece.data() + from, n);
      return static_cast<ssize_t>(n);
    }
    Impl* front = s->front;
    // Set when the last fetch gave nothing. Ending with an error keeps the client from taking a
    // short body for a whole one.
    if (s->failed) return MHD_CONTENT_READER_END_WITH_ERROR;
    front->inFlight.fetch_add(1);
    if (front->stopping.load()) {
      front->inFlight.fetch_sub(1);
      return MHD_CONTENT_READER_END_WITH_ERROR;
    }
    MHD_suspend_connection(s->connection);
    // `front` is captured by itself because `s` may be freed once the connection is resumed,
    // before inFlight is lowered.
    front->pool.post([s, pos, front] {
      try {
        s->piece = s->produce(pos, kStreamPiece);
      } catch (const std::exception& e) {
        s->piece.clear();
        if (front->o.error) front->o.error(std::string("streamed answer: ") + e.what());
      }
      s->pieceAt = pos;
      s->failed = s->piece.empty();
      MHD_resume_connection(s->connection);
      front->inFlight.fetch_sub(1);
    });
    // Zero means nothing yet; after the resume MHD asks again for the same `pos`, which the new
    // piece then covers.
    return 0;
  }

  // MHD calls this first with the headers, then for each part of the body, then with no upload
  // data once the body is complete. A handled request comes here twice at that last stage: first
  // to be dispatched, then, after the resume, with `answered` set.
  static MHD_Result access(void* cls, MHD_Connection* connection, const char* url,
                           const char* method, const char*, const char* uploadData,
                           size_t* uploadSize, void** context) {
    auto* self = static_cast<Impl*>(cls);
    auto* ex = static_cast<Exchange*>(*context);
    if (!ex) {
      ex = self->begin(connection, url, method);
      *context = ex;
      // Refused from its headers alone: answered now when no body follows or the client waits
      // for "100 Continue" before sending it; otherwise the body is read away first, so that
      // the client is still listening when the answer comes.
      const bool bodyFollows =
          (ex->req.contentLength && *ex->req.contentLength > 0) || ex->req.chunked;
      const bool waitsToSend = sameName(ex->req.header("Expect"), "100-continue");
      if (ex->answered &&
          (!bodyFollows || waitsToSend || ex->req.contentLength.value_or(0) > kDrainLimit))
        return self->answer(*ex);
      return MHD_YES;
    }
    if (*uploadSize > 0) {
      self->receive(*ex, uploadData, *uploadSize);
      *uploadSize = 0;
      if (ex->answered && ex->received > kDrainLimit) return self->answer(*ex);
      return MHD_YES;
    }
    // The whole body is in.
    if (ex->answered) return self->answer(*ex);
    ex->bodyDone = true;
    if (!self->dispatch(*ex)) {
      ex->refuse(busy(self->o.retryAfterSeconds));
      return self->answer(*ex);
    }
    return MHD_YES;
  }

  int bindSocket() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(o.port);
    // With no host, a null name and AI_PASSIVE yield the wildcard address.
    if (getaddrinfo(o.host.empty() ? nullptr : o.host.c_str(), port.c_str(), &hints, &found) != 0)
      throw std::runtime_error("cannot resolve " + o.host);
    int fd = -1;
    // The first address that can be bound and listened on is used; a failure resets fd to -1,
    // which keeps the loop going.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
      fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) continue;
      const int on = 1;
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
      if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, o.backlog) != 0) {
        ::close(fd);
        fd = -1;
      }
    }
    freeaddrinfo(found);
    if (fd < 0) throw std::runtime_error("cannot listen on " + o.host + ':' + port);
    return fd;
  }

  void shutdown() {
    // Also makes a second call, from the destructor after run(), do nothing.
    if (!daemon) return;
    stopping = true;
    // Accepting ends first, so no new connections come in during the wait. Quiescing hands the
    // listen socket back to the caller, which is why it is closed below.
    MHD_quiesce_daemon(daemon);
    // Suspended connections must be resumed before MHD stops: let their tasks end.
    while (inFlight.load() > 0) ::poll(nullptr, 0, 5);
    MHD_stop_daemon(daemon);
    daemon = nullptr;
    if (listenFd >= 0) ::close(listenFd);
    listenFd = -1;
  }
};

HttpFront::HttpFront(FrontOptions options, Router& router)
    : impl_(std::make_unique<Impl>(std::move(options), router)) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  impl_->wakeRead = fds[0];
  impl_->wakeWrite = fds[1];
}

HttpFront::~HttpFront() {
  impl_->shutdown();
  ::close(impl_->wakeRead);
  ::close(impl_->wakeWrite);
}

int HttpFront::start() {
  Impl& m = *impl_;
  m.listenFd = m.bindSocket();
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  // Asks the socket for its port, since o.port may be 0 and the system then chose one.
  getsockname(m.listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
  const int port =
      ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);

  // dispatch() and readStream() depend on MHD_ALLOW_SUSPEND_RESUME. The IPv6 flag below has to
  // match the family of the socket from bindSocket().
  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
  if (bound.ss_family == AF_INET6) flags |= MHD_USE_IPv6;
  const bool tls = !m.o.tlsCert.empty();
  if (tls) flags |= MHD_USE_TLS;
  std::vector<MHD_OptionItem> options = {
      {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&Impl::mhdLog), &m},
      {MHD_OPTION_LISTEN_SOCKET, m.listenFd, nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, m.o.idleTimeoutSeconds, nullptr},
      {MHD_OPTION_CONNECTION_LIMIT, m.o.maxConnections, nullptr},
      {MHD_OPTION_THREAD_POOL_SIZE, std::max(1, m.o.eventThreads), nullptr},
      {MHD_OPTION_CONNECTION_MEMORY_LIMIT, 64 * 1024, nullptr},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Impl::completed), &m},
      {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Impl::connectionNotice), &m},
      {MHD_OPTION_UNESCAPE_CALLBACK, reinterpret_cast<intptr_t>(&Impl::keepEscapes), &m},
  };
  if (tls) {
    options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(m.o.tlsCert.c_str())});
    options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(m.o.tlsKey.c_str())});
  }
  options.push_back({MHD_OPTION_END, 0, nullptr});
  m.daemon = MHD_start_daemon(flags, 0, &Impl::acceptPolicy, &m, &Impl::access, &m,
                              MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
  if (!m.daemon) {
    ::close(m.listenFd);
    m.listenFd = -1;
    if (tls) throw std::invalid_argument("cannot load the TLS certificate or key");
    throw std::runtime_error("cannot start the HTTP listener");
  }
  return port;
}

void HttpFront::run() {
  // The byte from stop() is never read, so the pipe stays readable: a stop() that falls between
  // the test and poll() still ends the wait. Without a started daemon the loop does not wait at
  // all.
  pollfd p{impl_->wakeRead, POLLIN, 0};
  while (!impl_->stopping.load() && impl_->daemon) ::poll(&p, 1, -1);
  impl_->shutdown();
}

bool HttpFront::started() const { return impl_->daemon != nullptr && !impl_->stopping.load(); }

void HttpFront::stop() {
  // The flag is set before the write, so run() finds it when it wakes. Nothing here locks or
  // allocates, as a signal handler requires.
  impl_->stopping.store(true);
  const char byte = 1;
  [[maybe_unused]] const auto n = ::write(impl_->wakeWrite, &byte, 1);
}

}  // namespace kalamo::server
