#pragma once
// Progress of a started reading plan: which plan day today is, which day to read next, how far
// behind the reader is, the reading streak and the seven-day reading strip of the home screen.
// Pure functions over a progress record and the caller's local "today" (YYYY-MM-DD).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/plans.h"

namespace kalamo::text {

struct PlanRead {
  int day = 0;         // plan day marked as read, 1 = the first
  std::string readOn;  // local date it was marked, YYYY-MM-DD
};

// One started plan as the plans repository delivers it; `reads` ordered by day.
struct PlanProgress {
  std::string planId;
  std::string startedOn;  // YYYY-MM-DD
  std::vector<PlanRead> reads;
};

struct ReadingStreak {
  int current = 0;  // consecutive days up to today (or up to yesterday while today is unread)
  int best = 0;     // longest run of consecutive days
};

struct PlanStatus {
  int totalDays = 0;
  int doneCount = 0;  // distinct days read within 1..totalDays
  int percent = 0;    // floor(doneCount * 100 / totalDays)
  // The share read as shown: "{percent}%", with one decimal (decimal comma, rounded down) below
  // 1 % once a day is read, so that 3 days of 365 read "0,8%" and not "0%".
  std::string percentLabel;
  int todayDay = 1;  // may exceed totalDays
  int focusDay = 1;  // the earliest missed day, else today's day (at most totalDays)
  bool focusDone = false;
  int behindDays = 0;  // past plan days not read
  std::string state;   // "finished", "behind" or "on_track"
  ReadingStreak streak;
  std::string endsOn;  // date of the last day when one plan day passes per calendar day
};

// One cell of the reading-week strip.
struct WeekCell {
  std::string date;   // YYYY-MM-DD
  std::string label;  // "S", "T", "Q", "Q", "S", "S", "D" from Monday to Sunday
  int dayOfMonth = 0;
  std::string state;              // "today", "future", "done" or "missed"
  std::optional<bool> doneToday;  // only on today's cell
};

// Streak over the dates something was read. Dates that are not valid YYYY-MM-DD are ignored;
// an invalid `today` raises std::range_error "Data inválida: {date}".
ReadingStreak readingStreak(const std::vector<std::string>& dates, std::string_view today);

// Status of `progress` (a start of `plan`) on `today`. Reads outside 1..totalDays are ignored.
// An invalid start date or `today` raises std::range_error "Data inválida: {date}".
PlanStatus planStatus(const ReadingPlan& plan, const PlanProgress& progress,
                      std::string_view today);

// The seven days, Monday to Sunday, of the week that contains `today`, with each day's state
// against the dates read (every `readOn` of every started plan). The strip's streak figure is
// readingStreak(readDates, today).current.
std::vector<WeekCell> readingWeek(std::string_view today,
                                  const std::vector<std::string>& readDates);

// Every `readOn` of every progress record, the input of readingWeek.
std::vector<std::string> allReadDates(const std::vector<PlanProgress>& progress);

// JSON with the field names the interface uses: {day, readOn}; {planId, startedOn, reads};
// {current, best}; {totalDays, doneCount, percent, percentLabel, todayDay, focusDay, focusDone,
// behindDays, state, streak, endsOn}; {date, label, day, state[, doneToday]}.
void to_json(nlohmann::json& j, const PlanRead& read);
void from_json(const nlohmann::json& j, PlanRead& read);
void to_json(nlohmann::json& j, const PlanProgress& progress);
void from_json(const nlohmann::json& j, PlanProgress& progress);
void to_json(nlohmann::json& j, const ReadingStreak& streak);
void to_json(nlohmann::json& j, const PlanStatus& status);
void to_json(nlohmann::json& j, const WeekCell& cell);

}  // namespace kalamo::text
