/*
 * Reads and updates reading-plan progress and builds the JSON for the plans screen. The writers
 * call needUserData before they touch data.plans, while reads go through getPlanProgress, which
 * turns a missing repository into an empty list. Plan definitions come from the catalogue and
 * progress from the repository; they are joined by plan id. planOverview and planDay both hand the
 * joined pair to dayOf, so a focus day and a day opened directly have the same shape.
 */
#include "data/services/plans.h"

#include "data/repos/plans_repo.h"
#include "data/validation_error.h"
#include "text/plans.h"
#include "text/plans_calendar.h"
#include "text/plans_compact.h"

namespace kalamo::data {

std::vector<text::PlanProgress> getPlanProgress(StudyData& data) {
  if (!data.plans) return {};
  return data.plans->progress();
}

void startPlan(StudyData& data, const std::string& planId, const std::string& today) {
  data.needUserData();
  data.plans->start(planId, today);
}

void stopPlan(StudyData& data, const std::string& planId) {
  data.needUserData();
  data.plans->stop(planId);
}

void catchUpPlan(StudyData& data, const std::string& planId, const std::string& today) {
  data.needUserData();
  data.plans->catchUp(planId, today);
}

void setPlanDay(StudyData& data, const std::string& planId, std::int64_t day, bool read,
                const std::string& today) {
  data.needUserData();
  data.plans->setDay(planId, day, read, today);
}

namespace {

using nlohmann::json;

// Returns a reference into the catalogue, so callers copy nothing; an unknown id raises instead of
// yielding null.
const text::ReadingPlan& catalogued(const std::string& planId) {
  const text::ReadingPlan* plan = text::findPlan(planId);
  if (!plan) throw ValidationError("Plano desconhecido: " + planId);
  return *plan;
}

// A null `progress` means the plan is not started: date, fromToday and readOn stay in the object
// as null, so its keys never vary.
json dayOf(const text::ReadingPlan& plan, const text::PlanProgress* progress, std::int64_t day,
           const std::string& today) {
  if (day < 1 || day > plan.totalDays())
    throw ValidationError("O plano \u201C" + plan.name + "\u201D tem " +
                          std::to_string(plan.totalDays()) + " dias; não existe o dia " +
                          std::to_string(day) + ".");
  // Days count from 1 but the vector from 0; the range check above keeps this index valid.
  const auto& readings = plan.days[static_cast<std::size_t>(day - 1)];
  json out = {{"day", day},           {"totalDays", plan.totalDays()},
              {"readings", readings}, {"compact", text::compactReadings(readings)},
              {"date", nullptr},      {"fromToday", nullptr},
              {"readOn", nullptr}};
  if (progress) {
    // Day 1 falls on the start date itself, hence day - 1. Started on 2024-01-30, day 3 is
    // 2024-02-01; seen on 2024-01-31, fromToday is 1, and it turns negative once the day has
    // passed.
    const std::string date = text::addDays(progress->startedOn, static_cast<int>(day - 1));
    out["date"] = date;
    out["fromToday"] = text::planDayNumber(date) - text::planDayNumber(today);
    for (const text::PlanRead& read : progress->reads)
      if (read.day == day) out["readOn"] = read.readOn;
  }
  return out;
}

}  // namespace

json planOverview(StudyData& data, const std::string& today) {
  text::planDayNumber(today);  // refuses an invalid date before anything is read
  const std::vector<text::PlanProgress> progress = getPlanProgress(data);
  json plans = json::array();
  for (const text::ReadingPlan& plan : text::PLAN_CATALOGUE) {
    json entry = {{"id", plan.id},
                  {"name", plan.name},
                  {"description", plan.description},
                  {"totalDays", plan.totalDays()},
                  {"progress", nullptr}};
    for (const text::PlanProgress& p : progress) {
      if (p.planId != plan.id) continue;
      const text::PlanStatus status = text::planStatus(plan, p, today);
      entry["progress"] = {{"startedOn", p.startedOn},
                           {"reads", p.reads},
                           {"status", status},
                           {"focus", dayOf(plan, &p, status.focusDay, today)}};
    }
    plans.push_back(std::move(entry));
  }
  // Dates are gathered from the whole progress list, not from the entries built above, so the week
  // and streak span all plans together.
  const std::vector<std::string> dates = text::allReadDates(progress);
  return {{"plans", std::move(plans)},
          {"week", text::readingWeek(today, dates)},
          {"streak", text::readingStreak(dates, today)}};
}

json planDay(StudyData& data, const std::string& planId, std::int64_t day,
             const std::string& today) {
  const text::ReadingPlan& plan = catalogued(planId);
  // Checked here because dayOf never looks at `today` for a plan that is not started, and an
  // invalid date would otherwise pass unnoticed.
  text::planDayNumber(today);
  const std::vector<text::PlanProgress> progress = getPlanProgress(data);
  for (const text::PlanProgress& p : progress)
    if (p.planId == planId) return dayOf(plan, &p, day, today);
  return dayOf(plan, nullptr, day, today);
}

}  // namespace kalamo::data
