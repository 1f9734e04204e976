// The engine's bookkeeping rules on their own: how a large push is cut into requests, and whether
// a run's progress lands in the stored session.

#include <gtest/gtest.h>

#include "cloud/sync_engine.h"

namespace kalamo::cloud {
namespace {

// Sets just the id and the stamp, which is enough here because the batch test checks order and
// counts, not content.
data::SyncNote note(const std::string& id, std::int64_t stamp) {
  data::SyncNote n;
  n.id = id;
  n.stamp.updatedAt = stamp;
  return n;
}

TEST(PushBatches, CutsAChangeSetInListOrderIntoSetsOfAtMostTheBatchSize) {
  data::SyncFile all;
  all.exportedAt = 77;
  all.notes = {note("n1", 1), note("n2", 2), note("n3", 3)};
  data::SyncPref pref;
  pref.key = "reading_theme";
  // Both prefs carry the same key, so a cut that merged duplicates would miss the expected counts.
  all.prefs = {pref, pref};

  struct Case {
    std::size_t size;
    std::vector<std::size_t> notes, prefs;  // per batch
  };
  // Notes and prefs share one limit, notes first: size 2 gives n1 and n2, then n3 with the first
  // pref, then the last pref. Size 0 must cut like size 1.
  for (const Case& c : std::vector<Case>{{2, {2, 1, 0}, {0, 1, 1}},
                                         {5, {3}, {2}},
                                         {6, {3}, {2}},
                                         {1, {1, 1, 1, 0, 0}, {0, 0, 0, 1, 1}},
                                         {0, {1, 1, 1, 0, 0}, {0, 0, 0, 1, 1}}}) {
    SCOPED_TRACE(c.size);
    const auto batches = pushBatches(all, c.size);
    // Fatal on a mismatch, because the loop below indexes the expected lists by batch number.
    ASSERT_EQ(batches.size(), c.notes.size());
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < batches.size(); ++i) {
      EXPECT_EQ(batches[i].notes.size(), c.notes[i]);
      EXPECT_EQ(batches[i].prefs.size(), c.prefs[i]);
      EXPECT_EQ(batches[i].exportedAt, 77);
      for (const auto& n : batches[i].notes) ids.push_back(n.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"n1", "n2", "n3"}));
  }
  EXPECT_TRUE(pushBatches(data::SyncFile{}).empty());
}

TEST(AdoptSyncState, TakesTheRunsProgressOnlyIntoTheSessionItRanFor) {
  CloudSession ran;
  ran.server = "https://s";
  ran.token = "t1";
  ran.user = {{"name", "Ana"}};
  CloudSession synced = ran;
  synced.cursor = 9;
  synced.pushedSeq = 41;
  synced.pushedUntil = 500;
  synced.lastSyncAt = 600;

  CloudSession renamed = ran;
  renamed.user = {{"name", "Ana Paula"}};  // saved by the profile while the run went on
  const std::optional<CloudSession> adopted = adoptSyncState(synced, renamed);
  ASSERT_TRUE(adopted);
  // The two sessions are mixed: the user comes from the stored one, the progress numbers from the
  // run.
  EXPECT_EQ(adopted->user, renamed.user);
  EXPECT_EQ(adopted->cursor, 9);
  EXPECT_EQ(adopted->pushedUntil, 500);
  EXPECT_EQ(adopted->lastSyncAt, 600);
  EXPECT_EQ(adopted->pushedSeq, 41);

  // Same server and user as the run, so the token alone must make the progress be refused.
  CloudSession again = ran;
  again.token = "t2";
  EXPECT_EQ(adoptSyncState(synced, std::nullopt), std::nullopt);  // signed out meanwhile
  EXPECT_EQ(adoptSyncState(synced, again), std::nullopt);         // signed in again
}

}  // namespace
}  // namespace kalamo::cloud
