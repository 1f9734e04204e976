/*
 * Wraps each handler in a closure that builds a Call, runs the handler under guarded and turns
 * exceptions into JSON answers. For routes with a body, withBody first collects it up to the
 * route's limit, or leaves the reader to the handler when the route streams. Call::bodyConsumed
 * carries the state between them: it tells guarded whether bytes are still waiting on the
 * connection after a refusal.
 */
#include "server/router.h"

#include "server/api_error.h"
#include "server/sql.h"

namespace kalamo::server {

namespace {

// A chunked body announces no length, so declaredLength gives 0 for it and callers have to ask for
// this separately.
bool chunked(const httplib::Request& req) {
  return req.get_header_value("Transfer-Encoding") == "chunked";
}

}  // namespace

std::uint64_t declaredLength(const httplib::Request& req) {
  const std::string text = req.get_header_value("Content-Length");
  if (text.empty()) return 0;
  try {
    return std::stoull(text);
  } catch (...) {
    // The largest value lies above kDrainLimit, so guarded closes the connection instead of
    // draining such a body.
    return std::numeric_limits<std::uint64_t>::max();
  }
}

void Call::json(const nlohmann::json& value, int status) {
  res.status = status;
  res.set_content(value.dump(), "application/json");
}

void Call::orderedJson(const nlohmann::ordered_json& value, int status) {
  res.status = status;
  res.set_content(value.dump(), "application/json");
}

void Router::guarded(Call& call, const Handler& h) {
  try {
    h(call);
    return;
  } catch (const ApiError& e) {
    call.json(errorEnvelope(e.code(), e.what()), e.status());
  } catch (const std::exception& e) {
    log_ << "error " << call.req.method << ' ' << call.req.path << ": " << e.what() << std::endl;
    call.json(errorEnvelope("server", "Erro interno do servidor. Tente de novo mais tarde."), 500);
  }
  // A body left unread would be taken for the next request on this connection, and a client
  // still sending it would miss the answer: read it away when it is of a sensible size.
  if (!call.bodyConsumed && call.reader && declaredLength(call.req) <= kDrainLimit) {
    (*call.reader)([](const char*, std::size_t) { return true; });
    call.bodyConsumed = true;
  }
  // Still unread, for example with 70 MiB declared: closing keeps the leftover bytes from being
  // read as a new request.
  if (!call.bodyConsumed) call.res.set_header("Connection", "close");
}

void Router::get(const std::string& pattern, Handler h) {
  // The closure keeps this and a copy of the handler, so the Router must live as long as the
  // server can call its routes.
  server_.Get(pattern, [this, h](const httplib::Request& req, httplib::Response& res) {
    Call call{req, res, {}};
    guarded(call, h);
  });
}

httplib::Server::HandlerWithContentReader Router::withBody(std::size_t maxBody, Handler h) {
  return [this, maxBody, h](const httplib::Request& req, httplib::Response& res,
                            const httplib::ContentReader& reader) {
    Call call{req, res, {}};
    call.reader = &reader;
    if (maxBody == kStreamedBody) {
      // With no body there is nothing left to drain; otherwise the flag stays false until
      // readStream sets it.
      call.bodyConsumed = declaredLength(req) == 0 && !chunked(req);
      guarded(call, h);
      return;
    }
    // The size checks run inside guarded so that their exceptions also become answers.
    guarded(call, [&](Call& c) {
      const auto declared = declaredLength(req);
      // With a limit of 65536, a declared 100000 is refused before a byte is stored; guarded then
      // drains it.
      if (declared > maxBody) {
        c.bodyConsumed = false;
        throw tooLarge();
      }
      bool over = false;
      if (declared > 0 || chunked(req)) {
        c.bodyConsumed = false;
        const bool whole = reader([&](const char* data, std::size_t n) {
          // Once over, the flag stays set and later data is read but dropped. With a limit of 100,
          // pieces of 60, 30 and 20 bytes leave 90 in the body, as the third would make 110.
          over = over || c.body.size() + n > maxBody;
          if (!over) c.body.append(data, n);
          return true;
        });
        // Set before the throws below, so that guarded does not use the reader a second time.
        c.bodyConsumed = true;
        if (!whole) throw badRequest("O pedido chegou incompleto.");
        if (over) throw tooLarge();
      }
      h(c);
    });
  };
}

void Router::post(const std::string& pattern, std::size_t maxBody, Handler h) {
  server_.Post(pattern, withBody(maxBody, std::move(h)));
}
void Router::put(const std::string& pattern, std::size_t maxBody, Handler h) {
  server_.Put(pattern, withBody(maxBody, std::move(h)));
}
void Router::patch(const std::string& pattern, std::size_t maxBody, Handler h) {
  server_.Patch(pattern, withBody(maxBody, std::move(h)));
}
void Router::del(const std::string& pattern, std::size_t maxBody, Handler h) {
  server_.Delete(pattern, withBody(maxBody, std::move(h)));
}

bool readStream(Call& call, const std::function<bool(const char*, std::size_t)>& onChunk) {
  call.bodyConsumed = true;  // read once only, whatever the outcome
  return (*call.reader)(onChunk);
}

}  // namespace kalamo::server
