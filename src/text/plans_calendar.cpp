#include "text/plans_calendar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace kalamo::text {

namespace chr = std::chrono;

namespace {

[[noreturn]] void invalidDate(std::string_view date) {
  throw std::range_error("Data inválida: " + std::string(date));
}

int digits(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

chr::sys_days parseDate(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') invalidDate(date);
  const int year = digits(date, 0, 4);
  const int month = digits(date, 5, 2);
  const int day = digits(date, 8, 2);
  if (year < 0 || month < 0 || day < 0) invalidDate(date);
  const chr::year_month_day ymd{chr::year{year}, chr::month(unsigned(month)),
                                chr::day(unsigned(day))};
  if (!ymd.ok()) invalidDate(date);
  return chr::sys_days{ymd};
}

}  // namespace

int planDayNumber(std::string_view date) {
  return static_cast<int>(parseDate(date).time_since_epoch().count());
}

std::string addDays(std::string_view date, int n) {
  const chr::year_month_day ymd{parseDate(date) + chr::days{n}};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()));
  return text;
}

int todayPlanDay(std::string_view startedOn, std::string_view today) {
  return std::max(1, planDayNumber(today) - planDayNumber(startedOn) + 1);
}

}  // namespace kalamo::text
