/*
 * Counts uses per address under one mutex. A window opens with the first use after the previous
 * one ended, not at fixed clock times.
 */
#include "server/rate_limit.h"

namespace kalamo::server {

namespace {
constexpr std::size_t kMaxAddresses = 100'000;  // past it, finished windows are forgotten
}

AddressRate::AddressRate(int perWindow, std::int64_t windowMs, std::function<std::int64_t()> clock)
    : perWindow_(perWindow), windowMs_(windowMs), clock_(std::move(clock)) {}

bool AddressRate::take(const std::string& address) {
  const std::int64_t now = clock_();
  std::lock_guard lock(mutex_);
  if (windows_.size() >= kMaxAddresses)
    std::erase_if(windows_, [&](const auto& w) { return now - w.second.start >= windowMs_; });
  Window& w = windows_[address];
  // An expired window restarts with a zero count; refused calls neither add to the count nor
  // extend the window.
  if (now - w.start >= windowMs_) w = {now, 0};
  if (w.used >= perWindow_) return false;
  ++w.used;
  return true;
}

}  // namespace kalamo::server
