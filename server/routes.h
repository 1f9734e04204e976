#pragma once
// The services one server holds and the functions that put each group of /v1/ routes on a router.

#include <memory>

#include "server/accounts.h"
#include "server/pack_catalogue.h"
#include "server/rate_limit.h"
#include "server/router.h"
#include "server/server.h"
#include "server/sql.h"
#include "server/sync_exchange.h"
#include "server/voices.h"
#include "server/work_pool.h"

namespace kalamo::server {

struct Services {
  ServerOptions options;
  Clock clock;
  std::unique_ptr<Database> db;
  std::unique_ptr<Accounts> accounts;
  std::unique_ptr<SyncExchange> sync;
  std::unique_ptr<PackCatalogue> packs;
  Synthesizer synthesizer;
  // Synthesis runs here, one text at a time, with a few waiting at most, so that the request
  // threads never queue up behind it.
  WorkPool speech{1, 4};
  // Synthesis without a session (preset voices), per client address.
  std::unique_ptr<AddressRate> anonymousSpeech;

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
