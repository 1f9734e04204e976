#pragma once
// The stamps that order copies of a record (`updatedAt`). A device writes them with a hybrid
// logical clock: the next stamp is the later of its wall clock and one past the newest stamp the
// user database has written or merged, so a clock that steps back never writes a stamp older
// than what the device already holds, and two writes never share one. A receiver (the merge of a
// sync file or of the server's answer, and the server itself) refuses records stamped more than
// 24 hours after its own clock: such a stamp would win every later merge.

#include <cstdint>

#include "data/clock.h"
#include "data/db/database_client.h"

namespace kalamo::data {

inline constexpr std::int64_t kMaxStampAheadMs = 24LL * 60 * 60 * 1000;

// True when `stamp` lies more than 24 hours after `now`.
inline bool stampTooFarAhead(std::int64_t stamp, std::int64_t now) {
  return stamp > now && stamp - now > kMaxStampAheadMs;
}

// The stamp clock of a user database: max(wall(), newest + 1), newest held by the client's change
// counter (change_counter.h), which every numbered write moves forward; reading the clock writes
// nothing, so two reads before one write give the same stamp.
Clock hybridClock(DatabaseClient& db, Clock wall);

}  // namespace kalamo::data
