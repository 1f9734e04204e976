#pragma once
// The services one server holds and the functions that put each group of /v1/ routes on a router.

#include <memory>

#include "server/accounts.h"
#include "server/pack_catalogue.h"
#include "server/router.h"
#include "server/server.h"
#include "server/sql.h"
#include "server/sync_exchange.h"
#include "server/voices.h"

namespace kalamo::server {

struct Services {
  ServerOptions options;
  Clock clock;
  std::unique_ptr<Database> db;
  std::unique_ptr<Accounts> accounts;
  std::unique_ptr<SyncExchange> sync;
  std::unique_ptr<PackCatalogue> packs;
  Synthesizer synthesizer;

  Caller caller(const Call& call) {
    return accounts->authenticate(call.req.header("Authorization"));
  }
};

// Largest JSON bodies, in bytes.
inline constexpr std::size_t kSmallBody = 64 * 1024;
inline constexpr std::size_t kSyncBody = 64 * 1024 * 1024;
inline constexpr std::size_t kVoiceSampleBody = 16 * 1024 * 1024;
// Attachment files (the program's own limit).
inline constexpr std::size_t kAttachmentMaxBytes = 15 * 1024 * 1024;

void addAccountRoutes(Router& r, Services& s);
void addFileRoutes(Router& r, Services& s);  // attachments and the profile photo
void addSyncRoutes(Router& r, Services& s);
void addPackRoutes(Router& r, Services& s);
void addVoiceRoutes(Router& r, Services& s);

}  // namespace kalamo::server
