#pragma once
// Routes over cpp-httplib: every handler runs inside one guard that answers a refusal
// (ApiError) with its status and envelope and anything unexpected with a 500, and every body is
// read against the route's own size limit before the handler sees it (or streamed by the handler
// itself, for attachment uploads).

#include <httplib.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace kalamo::server {

// One request as a handler sees it.
struct Call {
  const httplib::Request& req;
  httplib::Response& res;
  std::string body;                                // read already, unless the route streams
  const httplib::ContentReader* reader = nullptr;  // set for streaming routes only
  bool bodyConsumed = true;

  std::string param(std::size_t i) const { return req.matches[i]; }
  void json(const nlohmann::json& value, int status = 200);
  void orderedJson(const nlohmann::ordered_json& value, int status = 200);
  void noContent() { res.status = 204; }
};

using Handler = std::function<void(Call&)>;

// Refused bodies up to this size are read and dropped so that the client gets the answer.
inline constexpr std::uint64_t kDrainLimit = 64 * 1024 * 1024;

// A route that reads its body itself through `Call::reader`.
inline constexpr std::size_t kStreamedBody = std::numeric_limits<std::size_t>::max();

class Router {
 public:
  Router(httplib::Server& server, std::ostream& log) : server_(server), log_(log) {}
  void get(const std::string& pattern, Handler h);
  // `maxBody`: the largest body the route accepts, in bytes; over it the answer is 413.
  void post(const std::string& pattern, std::size_t maxBody, Handler h);
  void put(const std::string& pattern, std::size_t maxBody, Handler h);
  void patch(const std::string& pattern, std::size_t maxBody, Handler h);
  void del(const std::string& pattern, std::size_t maxBody, Handler h);

 private:
  httplib::Server::HandlerWithContentReader withBody(std::size_t maxBody, Handler h);
  void guarded(Call& call, const Handler& h);

  httplib::Server& server_;
  std::ostream& log_;
};

// The Content-Length the client announced (0 without one; an unreadable value counts as huge).
std::uint64_t declaredLength(const httplib::Request& req);

// Reads a streamed body chunk by chunk; `onChunk` may stop early by returning false. Returns false
// when the body did not arrive whole.
bool readStream(Call& call, const std::function<bool(const char*, std::size_t)>& onChunk);

}  // namespace kalamo::server
