// /v1/sync and the pack list with its downloads.

#include "server/api_error.h"
#include "server/json_body.h"
#include "server/routes.h"

namespace kalamo::server {

void addSyncRoutes(Router& r, Services& s) {
  r.post("/v1/sync", kSyncBody, [&s](Call& c) {
    // Identifies the caller before anything else, so a bad token throws here and the exchange
    // never sees the body.
    const Caller who = s.caller(c);
    c.res.setContent(s.sync->exchange(who, c.body), "application/json");
  });
}

void addPackRoutes(Router& r, Services& s) {
  r.get("/v1/packs", [&s](Call& c) { c.json(s.packs->list()); });
  // The group captures the name without its extension, so a request for /v1/packs/pt.db asks
  // file() for "pt".
  r.get(R"(/v1/packs/(.+)\.db)", [&s](Call& c) {
    const auto path = s.packs->file(c.param(1));
    if (!path) throw notFound("Pacote não encontrado.");
    c.res.file = *path;
    c.res.contentType = "application/vnd.sqlite3";
  });
}

}  // namespace kalamo::server
