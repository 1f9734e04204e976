#pragma once
// Progress in the reading plans of the catalogue.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/study_data.h"
#include "text/plans_status.h"

namespace kalamo::data {

// An empty list when the user data is not open.
std::vector<text::PlanProgress> getPlanProgress(StudyData& data);
void startPlan(StudyData& data, const std::string& planId, const std::string& today);
void stopPlan(StudyData& data, const std::string& planId);
// PlansRepo::catchUp: the plan's start moved so that today reads its earliest unread day.
void catchUpPlan(StudyData& data, const std::string& planId, const std::string& today);
void setPlanDay(StudyData& data, const std::string& planId, std::int64_t day, bool read,
                const std::string& today);

// What the plans screen and the home card show on `today` (YYYY-MM-DD): {plans: [{id, name,
// description, totalDays, progress}], week, streak}. `progress` is null for a plan not started,
// else {startedOn, reads, status, focus} with `focus` the focus day as planDay gives it; `week`
// is the reading-week strip and `streak` the reading streak over every plan's reads. An invalid
// `today` raises "Data inválida: {today}".
nlohmann::json planOverview(StudyData& data, const std::string& today);

// Day `day` of a plan: {day, totalDays, readings (as stored), compact, date, fromToday, readOn}.
// `date` is the calendar date of that plan day for a started plan (else null), `fromToday` its
// distance in days from `today`, `readOn` the date it was marked read (else null). A plan outside
// the catalogue or a day outside 1..totalDays raises a Portuguese message.
nlohmann::json planDay(StudyData& data, const std::string& planId, std::int64_t day,
                       const std::string& today);

}  // namespace kalamo::data
