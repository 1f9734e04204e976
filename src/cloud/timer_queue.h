#pragma once
// Timers on one thread of their own: each fires once, after its delay, unless cleared first.
// Callbacks run one at a time on that thread (a long one delays the next). The destructor drops
// the timers still pending and waits for a callback in progress.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace kalamo::cloud {

class TimerQueue {
 public:
  TimerQueue();
  ~TimerQueue();
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  std::uint64_t setTimer(std::int64_t delayMs, std::function<void()> fire);
  void clearTimer(std::uint64_t id);

 private:
  void loop();

  using Clock = std::chrono::steady_clock;
  struct Entry {
    Clock::time_point at;
    std::function<void()> fire;
  };
  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<std::uint64_t, Entry> timers_;
  std::uint64_t next_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kalamo::cloud
