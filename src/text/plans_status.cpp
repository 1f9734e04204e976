/*
 * Turns stored plan progress into figures for display: where a reader stands in a plan, the streak
 * and the week strip. Dates become day numbers through planDayNumber, and dayNumbers gathers them
 * in an ordered set, so duplicates vanish and neighbouring days differ by one. planStatus works on
 * plan days first, then passes the dates of the reads it kept to readingStreak. readingWeek takes
 * its dates from the caller, and allReadDates can collect them across plans. No state is kept
 * between calls.
 */
#include "text/plans_status.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "text/plans_calendar.h"

namespace kalamo::text {

namespace {

// Day numbers of the valid dates among `dates`, without duplicates.
std::set<int> dayNumbers(const std::vector<std::string>& dates) {
  std::set<int> numbers;
  for (const std::string& date : dates) {
    try {
      numbers.insert(planDayNumber(date));
    } catch (const std::range_error&) {
      // A malformed stored date counts as no reading rather than breaking the screen.
    }
  }
  return numbers;
}

// Relies on the set's ascending order: days 10, 11 and 13 give runs of 1, 2 and 1, so the result
// is 2; an empty set gives 0.
int longestRun(const std::set<int>& days) {
  int best = 0;
  int run = 0;
  int previous = 0;
  for (int day : days) {
    run = (run > 0 && day == previous + 1) ? run + 1 : 1;
    best = std::max(best, run);
    previous = day;
  }
  return best;
}

}  // namespace

ReadingStreak readingStreak(const std::vector<std::string>& dates, std::string_view today) {
  const int todayNumber = planDayNumber(today);
  const std::set<int> days = dayNumbers(dates);
  ReadingStreak streak;
  streak.best = longestRun(days);
  // An unread today starts the count at yesterday, so the streak lasts until a whole day has
  // passed unread; with neither day read it is 0.
  for (int day = days.contains(todayNumber) ? todayNumber : todayNumber - 1; days.contains(day);
       --day)
    ++streak.current;
  return streak;
}

PlanStatus planStatus(const ReadingPlan& plan, const PlanProgress& progress,
                      std::string_view today) {
  PlanStatus status;
  status.totalDays = plan.totalDays();

  std::set<int> readSet;
  std::vector<std::string> readDates;
  for (const PlanRead& read : progress.reads) {
    // Dropping these reads here keeps doneCount within totalDays and their dates out of the
    // streak.
    if (read.day < 1 || read.day > status.totalDays) continue;
    readSet.insert(read.day);
    readDates.push_back(read.readOn);
  }

  status.todayDay = todayPlanDay(progress.startedOn, today);
  int firstMissed = 0;
  // Today's own day is not yet missed, and the cap matters once todayDay passes the plan's end. On
  // day 5 with days 1 and 3 read, behindDays is 2 and focusDay is 2.
  for (int day = 1; day <= std::min(status.todayDay - 1, status.totalDays); ++day) {
    if (readSet.contains(day)) continue;
    ++status.behindDays;
    if (firstMissed == 0) firstMissed = day;
  }
  status.focusDay = firstMissed > 0 ? firstMissed : std::min(status.todayDay, status.totalDays);
  status.focusDone = readSet.contains(status.focusDay);

  status.doneCount = static_cast<int>(readSet.size());
  // A fully read plan has behindDays 0, so without this earlier test it would come out as
  // "on_track".
  if (status.doneCount >= status.totalDays)
    status.state = "finished";
  else
    status.state = status.behindDays > 0 ? "behind" : "on_track";
  status.percent = status.totalDays > 0 ? status.doneCount * 100 / status.totalDays : 0;
  // A counted read means totalDays is at least 1, so the division holds; 3 of 365 gives 3000 / 365
  // = 8 tenths, "0,8%".
  if (status.percent == 0 && status.doneCount > 0) {
    const int tenths = status.doneCount * 1000 / status.totalDays;
    status.percentLabel = "0," + std::to_string(tenths % 10) + "%";
  } else {
    status.percentLabel = std::to_string(status.percent) + "%";
  }
  status.streak = readingStreak(readDates, today);
  status.endsOn = addDays(progress.startedOn, status.totalDays - 1);
  return status;
}

std::vector<WeekCell> readingWeek(std::string_view today,
                                  const std::vector<std::string>& readDates) {
  static constexpr const char* kLabels[7] = {"S", "T", "Q", "Q", "S", "S", "D"};
  // The extra + 7 and % 7 keep sinceMonday in 0..6 for dates before 1970, where % yields
  // negatives: day -4 gives 6, a Sunday.
  const int todayNumber = planDayNumber(today);
  // 1970-01-01 was a Thursday, three days after a Monday.
  const int sinceMonday = ((todayNumber + 3) % 7 + 7) % 7;
  const std::set<int> read = dayNumbers(readDates);
  const bool doneToday = read.contains(todayNumber);

  std::vector<WeekCell> week;
  for (int i = 0; i < 7; ++i) {
    const int number = todayNumber - sinceMonday + i;
    WeekCell cell;
    cell.date = addDays(today, number - todayNumber);
    cell.label = kLabels[i];
    cell.dayOfMonth = std::stoi(cell.date.substr(8, 2));
    if (number == todayNumber) {
      cell.state = "today";
      // Set on this cell alone, so to_json leaves the key out of the other six.
      cell.doneToday = doneToday;
    } else if (number > todayNumber) {
      cell.state = "future";
    } else {
      cell.state = read.contains(number) ? "done" : "missed";
    }
    week.push_back(std::move(cell));
  }
  return week;
}

std::vector<std::string> allReadDates(const std::vector<PlanProgress>& progress) {
  std::vector<std::string> dates;
  for (const PlanProgress& plan : progress)
    for (const PlanRead& read : plan.reads) dates.push_back(read.readOn);
  return dates;
}

void to_json(nlohmann::json& j, const PlanRead& read) {
  j = {{"day", read.day}, {"readOn", read.readOn}};
}

void from_json(const nlohmann::json& j, PlanRead& read) {
  j.at("day").get_to(read.day);
  j.at("readOn").get_to(read.readOn);
}

void to_json(nlohmann::json& j, const PlanProgress& progress) {
  j = {{"planId", progress.planId}, {"startedOn", progress.startedOn}, {"reads", progress.reads}};
}

void from_json(const nlohmann::json& j, PlanProgress& progress) {
  j.at("planId").get_to(progress.planId);
  j.at("startedOn").get_to(progress.startedOn);
  // A record without "reads" loads with an empty list, while a missing planId or startedOn throws.
  progress.reads = j.value("reads", std::vector<PlanRead>{});
}

void to_json(nlohmann::json& j, const ReadingStreak& streak) {
  j = {{"current", streak.current}, {"best", streak.best}};
}

void to_json(nlohmann::json& j, const PlanStatus& status) {
  j = {{"totalDays", status.totalDays}, {"doneCount", status.doneCount},
       {"percent", status.percent},     {"percentLabel", status.percentLabel},
       {"todayDay", status.todayDay},   {"focusDay", status.focusDay},
       {"focusDone", status.focusDone}, {"behindDays", status.behindDays},
       {"state", status.state},         {"streak", status.streak},
       {"endsOn", status.endsOn}};
}

void to_json(nlohmann::json& j, const WeekCell& cell) {
  j = {{"date", cell.date}, {"label", cell.label}, {"day", cell.dayOfMonth}, {"state", cell.state}};
  if (cell.doneToday) j["doneToday"] = *cell.doneToday;
}

}  // namespace kalamo::text
