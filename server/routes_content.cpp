// /v1/sync and the pack list with its downloads.

#include <fstream>
#include <memory>

#include "server/api_error.h"
#include "server/json_body.h"
#include "server/routes.h"

namespace kalamo::server {

void addSyncRoutes(Router& r, Services& s) {
  r.post("/v1/sync", kSyncBody, [&s](Call& c) {
    const Caller who = s.caller(c);
    // Sent as ordered JSON, which keeps the keys in the order they were inserted instead of
    // sorting them.
    c.orderedJson(s.sync->exchange(who, parseJsonBody(c.body)));
  });
}

void addPackRoutes(Router& r, Services& s) {
  r.get("/v1/packs", [&s](Call& c) { c.json(s.packs->list()); });
  r.get(R"(/v1/packs/(.+)\.db)", [&s](Call& c) {
    const auto path = s.packs->file(c.param(1));
    if (!path) throw notFound("Pacote não encontrado.");
    // Shared because the provider below runs after this handler has returned and must be copyable;
    // the stream closes with its last copy.
    auto in = std::make_shared<std::ifstream>(*path, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    if (!*in || ec) throw notFound("Pacote não encontrado.");
    c.res.set_content_provider(
        static_cast<std::size_t>(size), "application/vnd.sqlite3",
        [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          // One call sends at most 64 KiB and the library asks again from the new offset: 100000
          // bytes go out as 65536 and then 34464. Reading nothing returns false, which ends the
          // transfer.
          char buffer[1 << 16];
          in->seekg(static_cast<std::streamoff>(offset));
          in->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
          const auto got = in->gcount();
          return got > 0 && sink.write(buffer, static_cast<std::size_t>(got));
        });
  });
}

}  // namespace kalamo::server
