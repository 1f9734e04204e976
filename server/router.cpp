/*
 * Keeps a table of routes, finds the one for a request, and turns exceptions from handlers into
 * JSON answers. The verb methods fill the table with buffered routes, while putStreamed leaves the
 * handler empty and sets a sink opener instead.
 */
#include "server/router.h"

#include "server/api_error.h"

namespace kalamo::server {

void Call::json(const nlohmann::json& value, int status) {
  res.status = status;
  res.setContent(value.dump(), "application/json");
}

bool Router::guarded(Call& call, const std::function<void()>& body) const {
  try {
    body();
    return true;
  } catch (const ApiError& e) {
    call.json(errorEnvelope(e.code(), e.what()), e.status());
    if (e.retryAfter() > 0) call.res.setHeader("Retry-After", std::to_string(e.retryAfter()));
  } catch (const std::exception& e) {
    // The exception's text goes only to the log; the client gets a general message.
    log_ << "error " << call.req.method << ' ' << call.req.path << ": " << e.what() << std::endl;
    call.json(errorEnvelope("server", "Erro interno do servidor. Tente de novo mais tarde."), 500);
  }
  return false;
}

void Router::add(std::string method, const std::string& pattern, std::size_t maxBody, Handler h) {
  routes_.push_back({std::move(method), std::regex(pattern), maxBody, {}, std::move(h), {}});
}

void Router::get(const std::string& pattern, Handler h) { add("GET", pattern, 0, std::move(h)); }
void Router::post(const std::string& pattern, std::size_t maxBody, Handler h) {
  add("POST", pattern, maxBody, std::move(h));
}
void Router::put(const std::string& pattern, std::size_t maxBody, Handler h) {
  add("PUT", pattern, maxBody, std::move(h));
}
void Router::patch(const std::string& pattern, std::size_t maxBody, Handler h) {
  add("PATCH", pattern, maxBody, std::move(h));
}
void Router::del(const std::string& pattern, std::size_t maxBody, Handler h) {
  add("DELETE", pattern, maxBody, std::move(h));
}
void Router::putStreamed(const std::string& pattern, std::size_t maxBody,
                         std::string tooLargeMessage, SinkOpener sink) {
  routes_.push_back(
      {"PUT", std::regex(pattern), maxBody, std::move(tooLargeMessage), {}, std::move(sink)});
}

const Route* Router::find(const std::string& method, const std::string& path,
                          std::vector<std::string>& matches) const {
  // The first match in order of registration wins, so a narrow pattern must be added before a
  // wider one that also covers it. The returned pointer leads into `routes_`, and adding a route
  // later may invalidate it.
  for (const Route& r : routes_) {
    std::smatch m;
    // HEAD is answered as GET without the body.
    const bool sameMethod = r.method == method || (method == "HEAD" && r.method == "GET");
    if (!sameMethod || !std::regex_match(path, m, r.pattern)) continue;
    // Copies the groups as strings: index 0 is the whole path and index 1 the first group, which
    // is what Call::param(1) reads.
    matches.assign(m.begin(), m.end());
    return &r;
  }
  return nullptr;
}

void answerUnknownPath(HttpResponse& res) {
  res.status = 404;
  res.setContent(errorEnvelope("not-found", "Endereço desconhecido neste servidor.").dump(),
                 "application/json");
}

}  // namespace kalamo::server
