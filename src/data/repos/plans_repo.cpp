/*
 * Stores plan starts and read days in two tables and turns the live rows into progress. The
 * writers that take a date check it and the plan id first, then open a transaction, read the
 * current row, return early if nothing would change and stamp the write from that row's
 * updated_at. Removal sets deleted_at, so starting a plan or marking a day again revives the same
 * row. catchUp and setDay refuse a plan without a live start.
 */
#include "data/repos/plans_repo.h"

#include <algorithm>
#include <map>

#include "data/validation_error.h"
#include "text/plans.h"
#include "text/plans_calendar.h"
#include "text/reference.h"

namespace kalamo::data {
namespace {

const text::ReadingPlan& knownPlan(const std::string& planId) {
  const auto* plan = text::findPlan(planId);
  if (!plan) throw ValidationError("Plano desconhecido: " + planId);
  return *plan;
}

void checkDate(const std::string& date) {
  if (!text::isValidIsoDate(date)) throw ValidationError("Data inválida: " + date);
}

// False both for a row that does not exist and for a tombstone, so callers treat a plan that was
// never started like a stopped one.
bool isLive(const std::optional<nlohmann::json>& row) {
  return row && row->at("deleted_at").is_null();
}

// Zero stands for no row, so a first write takes the clock's time for any clock value of 1 or
// more.
std::int64_t updatedAt(const std::optional<nlohmann::json>& row) {
  return row ? row->at("updated_at").get<std::int64_t>() : 0;
}

}  // namespace

PlansRepo::PlansRepo(DatabaseClient& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

// With the clock at 1000, a previous stamp of 1500 gives 1501 and one of 900 gives 1000.
std::int64_t PlansRepo::stamp(std::int64_t previous) const {
  return std::max(clock_(), previous + 1);
}

std::vector<text::PlanProgress> PlansRepo::progress() {
  std::map<std::string, text::PlanProgress> started;
  for (const auto& row :
       db_.all("SELECT plan_id, started_on FROM plan_starts WHERE deleted_at IS NULL")) {
    const auto id = row.at("plan_id").get<std::string>();
    started[id] = {id, row.at("started_on").get<std::string>(), {}};
  }
  for (const auto& row :
       db_.all("SELECT plan_id, day, read_on FROM plan_reads WHERE deleted_at IS NULL "
               "ORDER BY plan_id, day")) {
    // A read counts only under a live start; reads of other plans are skipped. Rows arrive sorted
    // by day, so appending keeps each plan's reads in day order.
    const auto it = started.find(row.at("plan_id").get<std::string>());
    if (it == started.end()) continue;
    it->second.reads.push_back({static_cast<int>(row.at("day").get<std::int64_t>()),
                                row.at("read_on").get<std::string>()});
  }
  std::vector<text::PlanProgress> result;
  // The map is sorted by plan id; walking the catalogue instead gives the catalogue's order and
  // drops ids it does not hold.
  for (const auto& plan : text::PLAN_CATALOGUE)
    if (auto it = started.find(plan.id); it != started.end())
      result.push_back(std::move(it->second));
  return result;
}

void PlansRepo::start(const std::string& planId, const std::string& today) {
  knownPlan(planId);
  checkDate(today);
  db_.transaction([&] {
    const auto row =
        db_.get("SELECT updated_at, deleted_at FROM plan_starts WHERE plan_id = ?", {planId});
    // Without this return the upsert below would overwrite started_on of a running plan.
    if (isLive(row)) return;
    const auto s = stamp(updatedAt(row));
    db_.run(
        "INSERT INTO plan_starts (plan_id, started_on, updated_at, deleted_at, change_seq) "
        "VALUES (?, ?, ?, NULL, ?) ON CONFLICT (plan_id) DO UPDATE SET "
        "started_on = excluded.started_on, updated_at = excluded.updated_at, deleted_at = NULL, "
        "change_seq = excluded.change_seq",
        {planId, today, s, db_.changes().next(s)});
  });
}

// The plan id is not checked against the catalogue: an unknown one has no live row and ends at the
// early return.
void PlansRepo::stop(const std::string& planId) {
  db_.transaction([&] {
    const auto row =
        db_.get("SELECT updated_at, deleted_at FROM plan_starts WHERE plan_id = ?", {planId});
    if (!isLive(row)) return;
    const auto s = stamp(updatedAt(row));
    db_.run(
        "UPDATE plan_starts SET updated_at = ?, deleted_at = ?, change_seq = ? WHERE plan_id = ?",
        {s, s, db_.changes().next(s), planId});
    // Applies the rule of stamp to each read row, since a read may carry a later stamp than the
    // start. With s = 1000, a read last updated at 1500 gets 1501 in both columns: SQL evaluates
    // the right-hand sides on the old row, so the second MAX does not see the new updated_at.
    db_.run(
        "UPDATE plan_reads SET updated_at = MAX(?, updated_at + 1), "
        "deleted_at = MAX(?, updated_at + 1), change_seq = ? "
        "WHERE plan_id = ? AND deleted_at IS NULL",
        {s, s, db_.changes().next(s), planId});
  });
}

void PlansRepo::catchUp(const std::string& planId, const std::string& today) {
  const auto& plan = knownPlan(planId);
  checkDate(today);
  db_.transaction([&] {
    const auto row =
        db_.get("SELECT updated_at, deleted_at FROM plan_starts WHERE plan_id = ?", {planId});
    if (!isLive(row)) throw ValidationError("Comece o plano antes de pôr em dia.");
    // Runs inside the transaction, so the status is computed from the same state as the row
    // checked above.
    const auto all = progress();
    const auto mine = std::find_if(all.begin(), all.end(),
                                   [&](const text::PlanProgress& p) { return p.planId == planId; });
    if (mine == all.end()) return;
    const text::PlanStatus status = text::planStatus(plan, *mine, today);
    if (status.state != "behind") return;
    const auto s = stamp(updatedAt(row));
    // Plan day 1 falls on started_on, so day N falls on today when the start is N - 1 days
    // earlier. With focusDay 5 and today 2024-03-10, addDays gets -4 and the start becomes
    // 2024-03-06.
    db_.run(
        "UPDATE plan_starts SET started_on = ?, updated_at = ?, change_seq = ? WHERE plan_id = ?",
        {text::addDays(today, 1 - status.focusDay), s, db_.changes().next(s), planId});
  });
}

void PlansRepo::setDay(const std::string& planId, std::int64_t day, bool read,
                       const std::string& today) {
  const auto& plan = knownPlan(planId);
  if (day < 1 || day > plan.totalDays())
    throw ValidationError("Dia inválido: " + std::to_string(day));
  checkDate(today);
  db_.transaction([&] {
    const auto start = db_.get("SELECT deleted_at FROM plan_starts WHERE plan_id = ?", {planId});
    if (!start || !start->at("deleted_at").is_null())
      throw ValidationError("Comece o plano antes de marcar uma leitura.");
    const auto row =
        db_.get("SELECT updated_at, deleted_at FROM plan_reads WHERE plan_id = ? AND day = ?",
                {planId, day});
    // Also covers unmarking a day that has no row, so the UPDATE below always has a live row to
    // tombstone.
    if (isLive(row) == read) return;
    const auto s = stamp(updatedAt(row));
    if (read)
      db_.run(
          "INSERT INTO plan_reads (plan_id, day, read_on, updated_at, deleted_at, change_seq) "
          "VALUES (?, ?, ?, ?, NULL, ?) ON CONFLICT (plan_id, day) DO UPDATE SET "
          "read_on = excluded.read_on, updated_at = excluded.updated_at, deleted_at = NULL, "
          "change_seq = excluded.change_seq",
          {planId, day, today, s, db_.changes().next(s)});
    else
      db_.run(
          "UPDATE plan_reads SET updated_at = ?, deleted_at = ?, change_seq = ? "
          "WHERE plan_id = ? AND day = ?",
          {s, s, db_.changes().next(s), planId, day});
  });
}

}  // namespace kalamo::data
