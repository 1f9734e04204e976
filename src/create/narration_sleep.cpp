/*
 * Pure arithmetic on millisecond times passed in by the caller; no clock is read here.
 */
#include "create/narration_sleep.h"

namespace kalamo::create {

std::optional<std::int64_t> sleepDeadline(std::int64_t nowMs, std::optional<int> minutes) {
  if (!minutes || *minutes <= 0) return std::nullopt;
  return nowMs + static_cast<std::int64_t>(*minutes) * 60'000;
}

std::string sleepLeftText(std::int64_t deadlineMs, std::int64_t nowMs) {
  const std::int64_t left = deadlineMs > nowMs ? deadlineMs - nowMs : 0;
  // Seconds round up, so 1 ms left shows "1 s", and 59,001 ms counts as 60 and shows "1 min".
  const std::int64_t seconds = (left + 999) / 1000;
  if (seconds < 60) return std::to_string(seconds) + " s";
  return std::to_string((left + 59'999) / 60'000) + " min";
}

bool continueStillValid(const ContinueMark& mark, std::int64_t nowMs) {
  return nowMs >= mark.armedAtMs && nowMs - mark.armedAtMs <= kContinueWindowMs;
}

}  // namespace kalamo::create
