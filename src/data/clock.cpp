/*
 * Converts between epoch milliseconds and local calendar days through the C library, and checks
 * and formats dates with plain arithmetic.
 */
#include "data/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace kalamo::data {

std::int64_t systemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalDate localDateOf(std::int64_t ms) {
  // Floor division keeps instants before 1970 on the right second.
  std::int64_t seconds = ms / 1000;
  // Division truncates toward zero: -1 ms gives second 0 with remainder -1, corrected to -1, the
  // last second of 1969 in UTC. An exact -2000 has no remainder and stays at -2.
  if (ms % 1000 < 0) --seconds;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::int64_t localMidnightMs(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // A negative value makes mktime work out whether daylight saving applies on that day.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  return static_cast<std::int64_t>(t) * 1000;
}

bool isRealDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays.
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

std::string isoDate(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

}  // namespace kalamo::data
