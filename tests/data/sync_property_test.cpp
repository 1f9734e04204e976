// Properties of the merge over many seeded random documents: merging is idempotent, an export
// carries everything to an empty database and back unchanged, and two devices' documents give
// the same records whichever is merged first. The note search index stays in step throughout.

#include <gtest/gtest.h>

#include "data/support.h"
#include "data/sync/sync_repo.h"
#include "data/sync_fixtures.h"

namespace kalamo::data {
namespace {

constexpr int kRounds = 20;
// Spread over eight kinds, 60 records are about 7 or 8 of each, enough to repeat identities drawn
// from pools of about a dozen.
constexpr int kRecords = 60;

// A database with the sync repository working on it. `user` must stay declared before `sync`:
// members are built in that order, and `sync` takes its client from `user`.
struct Device {
  testing::UserDb user;
  SyncRepo sync{user.client(), [] { return std::int64_t{1'750'000'000'000}; }};

  MergeReport merge(const nlohmann::ordered_json& doc) { return sync.merge(parseSyncFile(doc)); }
  // Exports everything with the export time cleared, so that comparing two results compares
  // records only.
  SyncFile records() {
    SyncFile file = sync.exportAll();
    file.exportedAt = 0;
    return file;
  }
  // The first check compares totals. The join by rowid then requires a row for each live note, so
  // a missing row and a leftover one cannot cancel out.
  void expectIndexInStep() {
    auto count = [&](const char* sql) {
      return user.client().get(sql)->begin()->get<std::int64_t>();
    };
    const auto live = count("SELECT count(*) FROM notes WHERE deleted_at IS NULL");
    EXPECT_EQ(count("SELECT count(*) FROM notes_fts"), live);
    EXPECT_EQ(count("SELECT count(*) FROM notes n JOIN notes_fts f ON f.rowid = n.seq WHERE "
                    "n.deleted_at IS NULL"),
              live);
  }
};

// Adds up everything but `kept`. A deletion is also counted as an update, so it weighs twice here;
// that is harmless for a comparison with zero.
std::int64_t changes(const MergeReport& r) {
  std::int64_t n = 0;
  for (const MergeCounts* c :
       {&r.notes, &r.marks, &r.textMarks, &r.prefs, &r.plans, &r.planDays, &r.attachments, &r.inks})
    n += c->added + c->updated + c->deleted;
  return n;
}

TEST(SyncPropertyTest, MergingTheSameDocumentTwiceOnlyKeeps) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    testing::RandomSyncDocuments docs(1000 + round);
    Device device;
    device.merge(docs.next(kRecords));  // something local to merge against
    const auto doc = docs.next(kRecords);
    device.merge(doc);
    const SyncFile before = device.records();
    const MergeReport again = device.merge(doc);
    EXPECT_EQ(changes(again), 0);
    EXPECT_EQ(summarizeMerge(again), "Nada novo: este aparelho já estava em dia.");
    EXPECT_EQ(device.records(), before);
    device.expectIndexInStep();
  }
}

TEST(SyncPropertyTest, AnExportRebuildsTheSameRecordsInAnEmptyDatabase) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    testing::RandomSyncDocuments docs(2000 + round);
    Device first;
    first.merge(docs.next(kRecords));
    first.merge(docs.next(kRecords));
    const SyncFile exported = first.records();

    Device second;
    // Goes through the written text, so the writer and the parser are tested along with the merge.
    second.sync.merge(parseSyncFile(syncFileText(exported)));
    EXPECT_EQ(second.records(), exported);
    second.expectIndexInStep();
  }
}

TEST(SyncPropertyTest, TwoDevicesDocumentsGiveTheSameRecordsInEitherOrder) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    // Parities 0 and 1 rule out equal times between the two documents. With a tie the local copy
    // would win, and the result would depend on which was merged first.
    const auto a = testing::RandomSyncDocuments(3000 + round, 0).next(kRecords);
    const auto b = testing::RandomSyncDocuments(4000 + round, 1).next(kRecords);
    Device ab;
    ab.merge(a);
    ab.merge(b);
    Device ba;
    ba.merge(b);
    ba.merge(a);
    EXPECT_EQ(ab.records(), ba.records());
    ab.expectIndexInStep();
    ba.expectIndexInStep();
  }
}

}  // namespace
}  // namespace kalamo::data
