// The engine's bookkeeping rules on their own: which records go out, and whether a run's
// progress lands in the stored session.

#include <gtest/gtest.h>

#include "cloud/sync_engine.h"

namespace kalamo::cloud {
namespace {

data::SyncNote note(const std::string& id, std::int64_t stamp) {
  data::SyncNote n;
  n.id = id;
  n.stamp.updatedAt = stamp;
  return n;
}

TEST(FilterOutgoing, KeepsWhatIsNewerThanPushedUntilAndNotAnEchoOfAPull) {
  data::SyncFile all;
  all.exportedAt = 77;
  all.notes = {note("velha", 100), note("limite", 200), note("nova", 201), note("puxada", 300),
               note("puxada-e-editada", 301)};
  data::SyncPref pref;
  pref.key = "reading_theme";
  pref.stamp.updatedAt = 300;
  all.prefs = {pref};
  const AheadMap ahead = {
      {"note:puxada", 300}, {"note:puxada-e-editada", 300}, {"pref:reading_theme", 299}};

  const data::SyncFile out = filterOutgoing(all, 200, ahead);
  std::vector<std::string> ids;
  for (const auto& n : out.notes) ids.push_back(n.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"nova", "puxada-e-editada"}));
  EXPECT_EQ(out.prefs.size(), 1u);  // its ahead stamp is another one
  EXPECT_EQ(out.exportedAt, 77);
  EXPECT_EQ(filterOutgoing(all, 0, std::nullopt).notes.size(), 5u);
}

TEST(AdoptSyncState, TakesTheRunsProgressOnlyIntoTheSessionItRanFor) {
  CloudSession ran;
  ran.server = "https://s";
  ran.token = "t1";
  ran.user = {{"name", "Ana"}};
  CloudSession synced = ran;
  synced.cursor = 9;
  synced.pushedUntil = 500;
  synced.lastSyncAt = 600;
  synced.ahead = AheadMap{{"note:x", 700}};

  CloudSession renamed = ran;
  renamed.user = {{"name", "Ana Paula"}};  // saved by the profile while the run went on
  const std::optional<CloudSession> adopted = adoptSyncState(synced, renamed);
  ASSERT_TRUE(adopted);
  EXPECT_EQ(adopted->user, renamed.user);
  EXPECT_EQ(adopted->cursor, 9);
  EXPECT_EQ(adopted->pushedUntil, 500);
  EXPECT_EQ(adopted->lastSyncAt, 600);
  EXPECT_EQ(adopted->ahead, synced.ahead);

  CloudSession again = ran;
  again.token = "t2";
  EXPECT_EQ(adoptSyncState(synced, std::nullopt), std::nullopt);  // signed out meanwhile
  EXPECT_EQ(adoptSyncState(synced, again), std::nullopt);         // signed in again
}

}  // namespace
}  // namespace kalamo::cloud
