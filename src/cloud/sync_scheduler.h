#pragma once
// When sync runs happen without the user pressing a button: five seconds after the last synced
// write (a burst makes one run), at once when the window is left, and on coming back (window
// shown, network back, once a minute while visible) when the last sync is over two minutes old.
// Clock and timers are injected; every entry point may be called from any thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "cloud/cloud_session.h"
#include "cloud/sync_engine.h"
#include "data/clock.h"
#include "data/sync/merge_report.h"

namespace kalamo::cloud {

using TimerId = std::uint64_t;

struct SchedulerOptions {
  std::function<std::optional<CloudSession>()> load;
  std::function<void(const std::optional<CloudSession>&)> save;
  std::function<SyncResult(const CloudSession&)> run;
  data::Clock now;
  std::function<TimerId(std::int64_t delayMs, std::function<void()> fire)> setTimer;
  std::function<void(TimerId)> clearTimer;
  std::function<void(const std::optional<std::string>& message)> onStatus;
  std::function<void(const data::MergeReport&)> onMerged;
  std::int64_t delayMs = 5000;
  std::int64_t staleMs = 120000;
};

class SyncScheduler {
 public:
  explicit SyncScheduler(SchedulerOptions options) : o_(std::move(options)) {}

  // Runs now when signed in; true when the run succeeded. A 401 signs out (status null); other
  // failures report their message and are not retried until the next trigger.
  bool syncNow();
  // Signed in: (re)starts the one pending timer, which runs syncNow after delayMs.
  void schedule();
  // Signed in and the last sync older than staleMs: syncNow.
  void resumed();
  // Cancels the pending timer; signed in: syncNow.
  void leaving();
  // Whether a run waits on its timer.
  bool pending();

 private:
  void cancelTimer();

  SchedulerOptions o_;
  std::mutex mutex_;
  std::optional<TimerId> timer_;
  std::uint64_t generation_ = 0;  // of the pending timer
};

}  // namespace kalamo::cloud
