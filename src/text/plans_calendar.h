#pragma once
// Calendar arithmetic of reading plans. Dates are local calendar dates written YYYY-MM-DD; the
// arithmetic counts whole days on the calendar alone, so time zones and daylight-saving changes
// never shift a result. "Today" is always passed in by the caller.

#include <string>
#include <string_view>

namespace kalamo::text {

// Days from 1970-01-01 to the date (negative before it). A text that is not a real calendar date
// in the form YYYY-MM-DD raises std::range_error "Data inválida: {date}".
int planDayNumber(std::string_view date);

// The date n days after `date` (n may be negative), as YYYY-MM-DD.
std::string addDays(std::string_view date, int n);

// The plan day that `today` is for a plan started on `startedOn`: 1 on the start date, never
// below 1 (a start in the future is day 1).
int todayPlanDay(std::string_view startedOn, std::string_view today);

}  // namespace kalamo::text
