#include "data/sync/sync_stamps.h"

#include <algorithm>
#include <utility>

namespace kalamo::data {

Clock hybridClock(DatabaseClient& db, Clock wall) {
  return [&db, wall = std::move(wall)] {
    const std::int64_t now = wall();
    const auto row = db.get("SELECT newest_stamp FROM sync_state");
    if (!row) return now;
    return std::max(now, row->at("newest_stamp").get<std::int64_t>() + 1);
  };
}

}  // namespace kalamo::data
