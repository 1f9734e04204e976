/*
 * A single thread sleeps until the earliest entry in timers_ is due, removes it and runs it, while
 * other threads edit the map under mutex_.
 */
#include "cloud/timer_queue.h"

#include <utility>

namespace kalamo::cloud {

// thread_ is the last member declared, so the mutex and the map exist before loop starts using
// them.
TimerQueue::TimerQueue() : thread_([this] { loop(); }) {}

TimerQueue::~TimerQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    timers_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

std::uint64_t TimerQueue::setTimer(std::int64_t delayMs, std::function<void()> fire) {
  std::uint64_t id;
  {
    std::lock_guard lock(mutex_);
    id = ++next_;
    timers_[id] = {Clock::now() + std::chrono::milliseconds(delayMs), std::move(fire)};
  }
  // The new timer may be due before the one the thread is sleeping for, so it has to search again.
  wake_.notify_all();
  return id;
}

void TimerQueue::clearTimer(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

void TimerQueue::loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    auto soonest = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (soonest == timers_.end() || it->second.at < soonest->second.at) soonest = it;
    if (soonest == timers_.end()) {
      wake_.wait(lock);
      continue;
    }
    if (soonest->second.at > Clock::now()) {
      wake_.wait_until(lock, soonest->second.at);
      continue;
    }
    // Taken out of the map before unlocking, so the callback can itself set or clear timers.
    std::function<void()> fire = std::move(soonest->second.fire);
    timers_.erase(soonest);
    lock.unlock();
    try {
      fire();
    } catch (...) {
    }
    lock.lock();
  }
}

}  // namespace kalamo::cloud
