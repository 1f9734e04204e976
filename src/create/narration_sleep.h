#pragma once
// The sleep timer and the hand-over to the next chapter, as times in milliseconds since the
// epoch (the page's Date.now()).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kalamo::create {

// The timer's choices, in minutes.
inline constexpr std::array<int, 4> kSleepMinutes = {5, 10, 15, 30};
// How long an armed continuation waits for the next chapter's player.
inline constexpr std::int64_t kContinueWindowMs = 15'000;

// When playback stops for a timer of `minutes` set at `nowMs`; none for no timer or a timer
// that cannot run out (not positive).
std::optional<std::int64_t> sleepDeadline(std::int64_t nowMs, std::optional<int> minutes);

// The time left before the deadline: "<n> s" below a minute, else "<n> min" rounded up; "0 s"
// once it has passed.
std::string sleepLeftText(std::int64_t deadlineMs, std::int64_t nowMs);

// A finished chapter handing its reading over to the next one, with the sleep deadline that
// was pending; the deadline carries over unchanged, so a timer still stops playback when it was
// set to.
struct ContinueMark {
  std::int64_t armedAtMs = 0;
  std::optional<std::int64_t> sleepEndsAtMs = std::nullopt;
};

// True when the mark was armed at most 15 seconds before `nowMs` (and not in the future).
bool continueStillValid(const ContinueMark& mark, std::int64_t nowMs);

}  // namespace kalamo::create
