/*
 * Turns YYYY-MM-DD text into a std::chrono day count and back. Date text passes through parseDate,
 * which raises on an invalid date before any arithmetic.
 */
#include "text/plans_calendar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "text/reference.h"

namespace kalamo::text {

namespace chr = std::chrono;

namespace {

[[noreturn]] void invalidDate(std::string_view date) {
  throw std::range_error("Data inválida: " + std::string(date));
}

// Has no checks of its own: parseDate calls it only after isValidIsoDate has accepted the text.
int number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

chr::sys_days parseDate(std::string_view date) {
  if (!isValidIsoDate(date)) invalidDate(date);
  const chr::year_month_day ymd{chr::year{number(date.substr(0, 4))},
                                chr::month(unsigned(number(date.substr(5, 2)))),
                                chr::day(unsigned(number(date.substr(8, 2))))};
  return chr::sys_days{ymd};
}

}  // namespace

int planDayNumber(std::string_view date) {
  return static_cast<int>(parseDate(date).time_since_epoch().count());
}

std::string addDays(std::string_view date, int n) {
  // Adds to the day count, not to the day field, so month ends and leap years come out right:
  // 2024-02-28 plus 2 is 2024-03-01.
  const chr::year_month_day ymd{parseDate(date) + chr::days{n}};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()));
  return text;
}

int todayPlanDay(std::string_view startedOn, std::string_view today) {
  // From 2024-03-01 to 2024-03-03 the difference is 2, which is day 3.
  return std::max(1, planDayNumber(today) - planDayNumber(startedOn) + 1);
}

}  // namespace kalamo::text
