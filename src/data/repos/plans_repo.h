#pragma once
// Reading-plan progress (tables plan_starts and plan_reads): which catalogue plans the user
// started and which plan days were read. Every write stamps the row with
// max(now, previous updated_at + 1), so a row's updated_at always grows even when this device's
// clock is behind a change received from another one. Rows are never removed.

#include <cstdint>
#include <string>
#include <vector>

#include "data/clock.h"
#include "data/db/database_client.h"
#include "text/plans_status.h"

namespace kalamo::data {

class PlansRepo {
 public:
  explicit PlansRepo(DatabaseClient& db, Clock clock = systemClock());

  // Every started plan, in catalogue order, with its live reads by day; rows of plans outside
  // the catalogue are ignored.
  std::vector<text::PlanProgress> progress();
  // Starts the plan on `today` (YYYY-MM-DD); a running plan is left as it is. A plan started
  // again after a stop begins afresh: the days read in the earlier run stay removed.
  void start(const std::string& planId, const std::string& today);
  // Removes the start and every read of the plan, in one transaction; nothing when not running.
  void stop(const std::string& planId);
  // Puts a plan that is behind back on track: moves its start so that today is the plan day of
  // its earliest unread day; every day read stays read. Nothing when the plan is not behind;
  // raises "Comece o plano antes de pôr em dia." when it is not running.
  void catchUp(const std::string& planId, const std::string& today);
  // Marks (read) or unmarks a day of a running plan; nothing when it is already so.
  void setDay(const std::string& planId, std::int64_t day, bool read, const std::string& today);

 private:
  std::int64_t stamp(std::int64_t previous) const;

  DatabaseClient& db_;
  Clock clock_;
};

}  // namespace kalamo::data
