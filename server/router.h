#pragma once
// The routes the HTTP front serves. Every handler runs inside one guard that answers a refusal
// (ApiError) with its status and envelope and anything unexpected with a 500. A route's body is
// read whole against the route's size limit before the handler sees it, or, for attachment
// uploads, handed piece by piece to a body sink as it arrives.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "server/http_message.h"

namespace kalamo::server {

// One request as a handler sees it.
struct Call {
  const HttpRequest& req;
  HttpResponse& res;
  std::string body;  // the whole body, for routes that are not streamed

  const std::string& param(std::size_t i) const { return req.matches.at(i); }
  void json(const nlohmann::json& value, int status = 200);
  void noContent() { res.status = 204; }
};

using Handler = std::function<void(Call&)>;

// Takes a streamed body: `chunk` for each piece in order, then `finish` to answer; `abandon`
// when the body will not arrive whole or a piece was refused. Each call runs on a worker thread,
// one at a time.
class BodySink {
 public:
  virtual ~BodySink() = default;
  virtual void chunk(std::string_view bytes) = 0;
  virtual void finish(Call& call) = 0;
  virtual void abandon() noexcept = 0;
};
// Opens the sink of one request (after its headers); may refuse with an ApiError.
using SinkOpener = std::function<std::unique_ptr<BodySink>(Call&)>;

struct Route {
  std::string method;
  std::regex pattern;
  std::size_t maxBody = 0;
  std::string tooLargeMessage;  // empty: the common one
  Handler handler;              // buffered routes
  SinkOpener sink;              // streamed routes
};

class Router {
 public:
  explicit Router(std::ostream& log) : log_(log) {}
  void get(const std::string& pattern, Handler h);
  // `maxBody`: the largest body the route accepts, in bytes; over it the answer is 413.
  void post(const std::string& pattern, std::size_t maxBody, Handler h);
  void put(const std::string& pattern, std::size_t maxBody, Handler h);
  void patch(const std::string& pattern, std::size_t maxBody, Handler h);
  void del(const std::string& pattern, std::size_t maxBody, Handler h);
  void putStreamed(const std::string& pattern, std::size_t maxBody, std::string tooLargeMessage,
                   SinkOpener sink);

  // The route for a method and path (the pattern's groups into `matches`), or none.
  const Route* find(const std::string& method, const std::string& path,
                    std::vector<std::string>& matches) const;
  // Runs `body` as a handler: a refusal or a fault becomes the answer in `call.res`. False when
  // `body` did not return normally.
  bool guarded(Call& call, const std::function<void()>& body) const;

 private:
  void add(std::string method, const std::string& pattern, std::size_t maxBody, Handler h);

  std::ostream& log_;
  std::vector<Route> routes_;
};

// The answer to a path no route serves.
void answerUnknownPath(HttpResponse& res);

}  // namespace kalamo::server
