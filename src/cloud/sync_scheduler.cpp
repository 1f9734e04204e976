/*
 * Turns triggers into runs: each loads the stored session first and does nothing when signed out.
 * syncNow saves the progress before announcing merged records, and turns exceptions from the run
 * into a status message and false. mutex_ guards only the timer fields and is never held during a
 * run.
 */
#include "cloud/sync_scheduler.h"

#include "cloud/sync_server_error.h"

namespace kalamo::cloud {

bool SyncScheduler::syncNow() {
  const std::optional<CloudSession> session = o_.load();
  if (!session) return false;
  try {
    const SyncResult result = o_.run(*session);
    if (result.state) o_.save(result.state);
    // Records refused for their stamp are shown in the status line, never dropped silently.
    const std::string refused = data::refusedSentence(data::refusedCount(result.merged));
    o_.onStatus(refused.empty() ? std::nullopt : std::optional(refused));
    if (data::countMergedChanges(result.merged) > 0) o_.onMerged(result.merged);
    return true;
  } catch (const SyncServerError& e) {
    if (e.status() == 401) {
      o_.save(std::nullopt);
      o_.onStatus(std::nullopt);
    } else {
      o_.onStatus(std::string(e.what()));
    }
  } catch (...) {
    o_.onStatus(std::string("Sem conexão com o servidor."));
  }
  return false;
}

void SyncScheduler::cancelTimer() {
  std::lock_guard lock(mutex_);
  if (timer_) o_.clearTimer(*timer_);
  timer_.reset();
}

void SyncScheduler::schedule() {
  if (!o_.load()) return;
  std::lock_guard lock(mutex_);
  if (timer_) o_.clearTimer(*timer_);
  // Tells a timer that has already fired from its replacement: if timer 4 fires while schedule
  // sets timer 5, the callback of 4 must not clear timer_, or 5 could no longer be cancelled.
  const std::uint64_t generation = ++generation_;
  timer_ = o_.setTimer(o_.delayMs, [this, generation] {
    {
      std::lock_guard inner(mutex_);
      if (generation_ == generation) timer_.reset();
    }
    // Called after the inner lock is released, since mutex_ is not recursive and a callback of the
    // run may call schedule.
    syncNow();
  });
}

bool SyncScheduler::pending() {
  std::lock_guard lock(mutex_);
  return timer_.has_value();
}

void SyncScheduler::resumed() {
  const std::optional<CloudSession> session = o_.load();
  if (session && o_.now() - session->lastSyncAt > o_.staleMs) syncNow();
}

void SyncScheduler::leaving() {
  cancelTimer();
  if (o_.load()) syncNow();
}

}  // namespace kalamo::cloud
