#pragma once
// The day's selections of the home screen. Every choice depends on the local calendar date
// alone, so every device shows the same verse, prompts and psalm on the same day: the day index
// counts whole days from 2000-01-01, and a choice among n things is that index modulo n, taken
// as a non-negative remainder (dates before 2000 count backwards).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::text {

// A local calendar date written YYYY-MM-DD naming a real day; none for anything else.
std::optional<std::chrono::year_month_day> parseLocalDate(std::string_view text);

// Days from 2000-01-01 to the date (negative before it).
std::int64_t homeDayIndex(std::chrono::year_month_day date);

// index mod count as a non-negative remainder; count must be positive.
std::size_t dayPick(std::int64_t index, std::size_t count);

// The reference of the verse of the day: among the table entries carrying `theme` (every entry
// when no theme is given or none carries it), the one at the day index.
std::string_view verseOfTheDay(std::chrono::year_month_day date,
                               std::optional<std::string_view> theme = std::nullopt);

// The classic five-psalms-a-day reading: the day of the month plus 0, 30, 60, 90 and 120, up
// to 150; the month (January 0) picks the chapter among them.
struct PsalmOfTheDay {
  int chapter = 0;
  std::vector<int> candidates;
  bool operator==(const PsalmOfTheDay&) const = default;
};
PsalmOfTheDay psalmOfTheDay(std::chrono::year_month_day date);

// The four reading prompts of the day; `{ref}` in the prayer is filled with `displayRef`.
struct ReadingPrompts {
  std::string observe;
  std::string interpret;
  std::string apply;
  std::string pray;
};
ReadingPrompts readingPrompts(std::int64_t dayIndex, std::string_view displayRef);

}  // namespace kalamo::text
