// The automatic scheduler with a clock and timers the test moves: bursts make one run, stale
// syncs run on return, leaving runs at once, and how each outcome is reported.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "cloud/sync_scheduler.h"
#include "cloud/sync_server_error.h"

namespace kalamo::cloud {
namespace {

// A clock that moves only in advance(), with the timers waiting on it. set() and clear() stand in
// for the scheduler's real timers, so minutes pass without waiting.
class FakeTimers {
 public:
  TimerId set(std::int64_t delay, std::function<void()> fire) {
    // The id is incremented before use, so the first timer gets 1 and no timer gets 0.
    timers_[++next_] = {now + delay, std::move(fire)};
    return next_;
  }
  // Clearing an id that has already fired or never existed does nothing.
  void clear(TimerId id) { timers_.erase(id); }
  // Moves the clock, firing the timers that come due in order.
  void advance(std::int64_t ms) {
    // Fixed before the loop, because now moves inside it. A timer set by a callback also fires in
    // this call if it is due by end, since each turn searches again.
    const std::int64_t end = now + ms;
    for (;;) {
      auto due = timers_.end();
      // Picks the earliest due time. The strict comparison over ascending ids makes timers due at
      // the same moment fire in the order they were set.
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.at <= end && (due == timers_.end() || it->second.at < due->second.at))
          due = it;
      if (due == timers_.end()) break;
      // The callback must see its own due time as now, not the end of the jump; the exact run
      // times the tests compare depend on it.
      now = due->second.at;
      // Taken out and erased before it runs, since the callback may set or clear timers, even its
      // own id.
      auto fire = std::move(due->second.fire);
      timers_.erase(due);
      fire();
    }
    now = end;
  }
  std::size_t pending() const { return timers_.size(); }

  std::int64_t now = 1'000'000;

 private:
  struct Timer {
    std::int64_t at;
    std::function<void()> fire;
  };
  std::map<TimerId, Timer> timers_;
  TimerId next_ = 0;
};

// Plays the scheduler's surroundings: stored is the saved session, and the vectors record what it
// did.
class SchedulerTest : public ::testing::Test {
 protected:
  SchedulerTest() {
    session.token = "t";
    // The last sync is "just now", so a test starts with a fresh session and has to move the clock
    // to make it stale.
    session.lastSyncAt = timers.now;
    stored = session;
  }

  // The callbacks read the fixture's fields when called, so a test can change stored, merged or
  // failure after making the scheduler.
  SyncScheduler make() {
    SchedulerOptions o;
    o.load = [this] { return stored; };
    o.save = [this](const std::optional<CloudSession>& s) { stored = s; };
    o.run = [this](const CloudSession& s) {
      // Recorded before failure can throw, so a failed run counts as well.
      runs.push_back(timers.now);
      if (failure) failure();
      SyncResult r;
      r.state = s;
      r.state->lastSyncAt = timers.now;
      r.merged = merged;
      return r;
    };
    o.now = [this] { return timers.now; };
    o.setTimer = [this](std::int64_t d, std::function<void()> f) { return timers.set(d, f); };
    o.clearTimer = [this](TimerId id) { timers.clear(id); };
    o.onStatus = [this](const std::optional<std::string>& m) { statuses.push_back(m); };
    o.onMerged = [this](const data::MergeReport&) { ++mergedEvents; };
    return SyncScheduler(o);
  }

  FakeTimers timers;
  CloudSession session;
  std::optional<CloudSession> stored;
  std::vector<std::int64_t> runs;
  std::vector<std::optional<std::string>> statuses;
  int mergedEvents = 0;
  data::MergeReport merged;
  std::function<void()> failure;
};

TEST_F(SchedulerTest, TenWritesWithinFourSecondsMakeOneRunFiveSecondsAfterTheLast) {
  SyncScheduler s = make();
  const std::int64_t start = timers.now;
  for (int i = 0; i < 10; ++i) {
    s.schedule();
    timers.advance(400);
  }
  // The tenth write comes at start + 3600 and the loop ends at start + 4000. The run is due at
  // start + 8600, whereas a timer left from the first write would have fired at start + 5000.
  const std::int64_t last = start + 9 * 400;
  timers.advance(10'000);
  EXPECT_EQ(runs, (std::vector<std::int64_t>{last + 5000}));
  EXPECT_EQ(timers.pending(), 0u);
  EXPECT_EQ(stored->lastSyncAt, last + 5000);
  EXPECT_EQ(statuses, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(SchedulerTest, ComingBackRunsOnlyWhenTheLastSyncIsStale) {
  SyncScheduler s = make();
  // 90 seconds is still fresh and 180 is stale, so the limit lies between them.
  timers.advance(90'000);
  s.resumed();
  EXPECT_TRUE(runs.empty());
  timers.advance(90'000);  // three minutes since the last sync
  s.resumed();
  EXPECT_EQ(runs.size(), 1u);

  stored.reset();  // signed out: nothing at all
  timers.advance(600'000);
  s.resumed();
  s.schedule();
  s.leaving();
  timers.advance(10'000);
  EXPECT_EQ(runs.size(), 1u);
}

TEST_F(SchedulerTest, LeavingCancelsThePendingTimerAndRunsAtOnce) {
  SyncScheduler s = make();
  s.schedule();
  timers.advance(1000);
  s.leaving();
  EXPECT_EQ(runs, (std::vector<std::int64_t>{timers.now}));
  EXPECT_EQ(timers.pending(), 0u);
  // The cancelled timer had 4 seconds left; passing them shows it does not cause a second run.
  timers.advance(10'000);
  EXPECT_EQ(runs.size(), 1u);
}

// Only merged notes raise the merged event. A 401 signs out and reports no message, while other
// failures keep the session and report one.
TEST_F(SchedulerTest, EachOutcomeIsReportedAsThePanelsExpect) {
  data::MergeReport onlyFiles;
  onlyFiles.attachments.added = 2;
  data::MergeReport notes;
  notes.notes.updated = 1;
  const struct {
    const char* what;
    data::MergeReport merged;
    std::function<void()> failure;
    bool ok;
    std::optional<std::string> status;
    int mergedEvents;
    bool signedIn;
  } cases[] = {
      {"notes merged", notes, {}, true, std::nullopt, 1, true},
      {"only attachments merged", onlyFiles, {}, true, std::nullopt, 0, true},
      {"401",
       {},
       [] { throw SyncServerError(401, "unauthorized", "Sessão expirada."); },
       false,
       std::nullopt,
       0,
       false},
      {"offline",
       {},
       [] { throw SyncServerError(0, "offline", kOfflineMessage); },
       false,
       kOfflineMessage,
       0,
       true},
      {"invalid answer",
       {},
       [] { throw std::runtime_error("Nota inválida no arquivo: {"); },
       false,
       "Sem conexão com o servidor.",
       0,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stored = session;
    statuses.clear();
    mergedEvents = 0;
    merged = c.merged;
    failure = c.failure;
    // A new scheduler for each row, so nothing it remembers from one outcome reaches the next.
    SyncScheduler s = make();
    EXPECT_EQ(s.syncNow(), c.ok);
    // Compares the whole list, so each outcome must report exactly once, success included.
    EXPECT_EQ(statuses, (std::vector<std::optional<std::string>>{c.status}));
    EXPECT_EQ(mergedEvents, c.mergedEvents);
    EXPECT_EQ(stored.has_value(), c.signedIn);
  }
}

}  // namespace
}  // namespace kalamo::cloud
