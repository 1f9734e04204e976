#pragma once
// Time as the repositories see it: an injectable clock giving milliseconds since 1970-01-01 UTC,
// and the few local-calendar conversions the stores need (the device's time zone, as set by TZ).

#include <cstdint>
#include <functional>
#include <string>

namespace kalamo::data {

// Returns the current time in milliseconds since the Unix epoch. Tests inject fixed clocks.
using Clock = std::function<std::int64_t()>;

// The system clock.
std::int64_t systemNowMs();
inline Clock systemClock() { return &systemNowMs; }

// A day of the proleptic Gregorian calendar.
struct LocalDate {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

// The local calendar day that contains the instant `ms`.
LocalDate localDateOf(std::int64_t ms);

// The instant of local midnight starting the given day. Out-of-range days and months carry over
// as in mktime (day 32 of January is 1 February). Where a daylight-saving jump skips midnight the
// result is the first instant of that day.
std::int64_t localMidnightMs(int year, int month, int day);

// True when year/month/day names a real calendar day (29 February only in leap years).
bool isRealDate(int year, int month, int day);

// "YYYY-MM-DD": year padded to four digits, month and day to two.
std::string isoDate(int year, int month, int day);
inline std::string isoDate(const LocalDate& d) { return isoDate(d.year, d.month, d.day); }

// The local calendar day of `ms` as "YYYY-MM-DD".
inline std::string localIsoDate(std::int64_t ms) { return isoDate(localDateOf(ms)); }

}  // namespace kalamo::data
