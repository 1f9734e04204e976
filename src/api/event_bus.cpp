/*
 * Keeps listeners by id under one mutex and calls them in the order they subscribed, on the
 * emitting thread.
 */
#include "api/event_bus.h"

#include <vector>

namespace kalamo::api {

std::uint64_t EventBus::subscribe(Listener listener) {
  std::lock_guard lock(mutex_);
  listeners_.emplace(++next_, std::move(listener));
  return next_;
}

void EventBus::unsubscribe(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

void EventBus::emit(const std::string& name, const nlohmann::json& detail) {
  // Listeners run from a copy, outside the lock, so one may subscribe or unsubscribe without
  // deadlock.
  std::vector<Listener> copy;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [_, l] : listeners_) copy.push_back(l);
  }
  for (const auto& l : copy) l(name, detail);
}

}  // namespace kalamo::api
