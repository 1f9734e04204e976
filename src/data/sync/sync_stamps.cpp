/*
 * Lifts a wall clock past `db`'s newest stamp; `db` must outlive the returned clock.
 */
#include "data/sync/sync_stamps.h"

#include <algorithm>
#include <utility>

namespace kalamo::data {

Clock hybridClock(DatabaseClient& db, Clock wall) {
  return [&db, wall = std::move(wall)] { return std::max(wall(), db.changes().newestStamp() + 1); };
}

}  // namespace kalamo::data
