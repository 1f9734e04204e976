// Change tracking and stamps against a real user database: what a device pushes is decided by
// the change counter whatever its clock does, stamps never go back nor repeat, records stamped
// more than a day ahead are refused and counted, and a note body a merge replaces is kept.

#include "data/sync/sync_stamps.h"

#include <gtest/gtest.h>

#include <set>

#include "data/repos/ink_repo.h"
#include "data/repos/marks_repo.h"
#include "data/repos/notes_repo.h"
#include "data/repos/settings_repo.h"
#include "data/support.h"
#include "data/sync/sync_repo.h"
#include "data/sync_fixtures.h"

namespace kalamo::data {
namespace {

using nlohmann::ordered_json;

constexpr std::int64_t kHour = 3'600'000;

class SyncStampsTest : public ::testing::Test {
 protected:
  DatabaseClient& db() { return user_.client(); }
  Clock stamps() { return hybridClock(db(), wall_.clock()); }
  SyncRepo sync() { return SyncRepo(db(), wall_.clock()); }
  NotesRepo notes() { return NotesRepo(db(), stamps(), ids_); }
  MarksRepo marks() { return MarksRepo(db(), stamps()); }

  static ordered_json note(const std::string& id, std::int64_t updatedAt, const std::string& body,
                           ordered_json deletedAt = nullptr) {
    ordered_json r = testing::validNoteRecord();
    r["id"] = id;
    r["body"] = body;
    r["updatedAt"] = updatedAt;
    r["deletedAt"] = std::move(deletedAt);
    return r;
  }
  static SyncFile notesFile(std::vector<ordered_json> records) {
    ordered_json doc = {{"format", "kalamo-sync"}, {"version", 1}};
    doc["notes"] = std::move(records);
    return parseSyncFile(doc);
  }
  std::vector<std::string> bodiesChangedAfter(std::int64_t after) {
    std::vector<std::string> out;
    for (const SyncNote& n : sync().exportChanges(after).file.notes) out.push_back(n.body);
    return out;
  }

  testing::UserDb user_;
  testing::ManualClock wall_{1'800'000'000'000};
  IdGenerator ids_ = testing::sequentialIds("note");  // copies share one counter
};

TEST_F(SyncStampsTest, AClockThatStepsBackNeitherStrandsNorAgesAnEdit) {
  const Note first = notes().create({43, 3, 16, std::nullopt, "Antes", {}, {}, {}});
  const LocalChanges pushed = sync().exportChanges(0);
  ASSERT_EQ(pushed.file.notes.size(), 1u);

  // An NTP correction of an hour after the push.
  wall_.advance(-kHour);
  const Note later = notes().create({43, 3, 17, std::nullopt, "Depois", {}, {}, {}});
  EXPECT_GT(later.updatedAt, first.updatedAt);
  EXPECT_EQ(bodiesChangedAfter(pushed.upTo), (std::vector<std::string>{"Depois"}));

  // Edits within one millisecond each take their own stamp, and all are sent.
  std::set<std::int64_t> seen = {first.updatedAt, later.updatedAt};
  for (const char* body : {"Um", "Dois", "Três"}) {
    const Note n = notes().update(later.id, {body, {}, {}});
    EXPECT_TRUE(seen.insert(n.updatedAt).second) << body;
    EXPECT_GT(n.updatedAt, *std::prev(seen.end(), 2)) << body;
  }
  EXPECT_EQ(bodiesChangedAfter(pushed.upTo), (std::vector<std::string>{"Três"}));
  EXPECT_TRUE(bodiesChangedAfter(sync().exportChanges(0).upTo).empty());
}

TEST_F(SyncStampsTest, AMergedStampRaisesTheFloorOfTheNextLocalStamp) {
  // Another device an hour ahead: this device's next edit of the same note is still the newer.
  const Note mine = notes().create({43, 3, 16, std::nullopt, "Minha", {}, {}, {}});
  const std::int64_t ahead = wall_.now() + kHour;
  MergeOptions fromServer;
  fromServer.fromServer = true;
  sync().merge(notesFile({note(mine.id, ahead, "Adiantada")}), fromServer);
  const Note edited = notes().update(mine.id, {"Corrigida aqui", {}, {}});
  EXPECT_EQ(edited.updatedAt, ahead + 1);
  // A mark written now also stamps past what was seen.
  marks().set(1, 1, 1, "highlight", "yellow");
  EXPECT_GT(sync().exportAll().marks.at(0).stamp.updatedAt, ahead);
}

TEST_F(SyncStampsTest, MergesFromTheServerAreNotSentBackButMergedFilesAre) {
  const std::int64_t start = sync().exportChanges(0).upTo;
  MergeOptions fromServer;
  fromServer.fromServer = true;
  sync().merge(notesFile({note("do-servidor", 10, "Do servidor")}), fromServer);
  EXPECT_TRUE(bodiesChangedAfter(start).empty());

  sync().merge(notesFile({note("do-arquivo", 10, "Do arquivo")}));
  EXPECT_EQ(bodiesChangedAfter(start), (std::vector<std::string>{"Do arquivo"}));
}

TEST_F(SyncStampsTest, RecordsStampedMoreThanADayAheadAreRefusedAndCounted) {
  const std::int64_t now = wall_.now();
  constexpr std::int64_t kDay = 24 * kHour;
  const struct {
    const char* id;
    std::int64_t updatedAt;
    ordered_json deletedAt;
    bool refused;
  } cases[] = {
      {"um-dia", now + kDay, nullptr, false},  // exactly a day ahead still merges
      {"um-dia-e-1", now + kDay + 1, nullptr, true},
      {"apagada-para-sempre", 9'007'199'254'740'991, 9'007'199'254'740'991, true},
      {"antiga", 1, nullptr, false},
  };
  std::vector<ordered_json> records;
  for (const auto& c : cases) records.push_back(note(c.id, c.updatedAt, c.id, c.deletedAt));
  const MergeReport report = sync().merge(notesFile(records));
  EXPECT_EQ(report.notes.added, 2);
  EXPECT_EQ(report.notes.refused, 2);
  for (const auto& c : cases)
    EXPECT_EQ(db().get("SELECT id FROM notes WHERE id = ?", {c.id}).has_value(), !c.refused)
        << c.id;
  EXPECT_NE(summarizeMerge(report).find("2 registros recusados"), std::string::npos);

  // The refused tombstone did not win: a later edit of that id is simply added.
  const MergeReport later = sync().merge(notesFile({note("apagada-para-sempre", 5, "Viva")}));
  EXPECT_EQ(later.notes.added, 1);
  // Nor did a refused stamp raise the floor of the next local stamp.
  EXPECT_LE(notes().create({1, 1, 1, std::nullopt, "Agora", {}, {}, {}}).updatedAt, now + kDay + 1);
}

TEST_F(SyncStampsTest, AReplacedBodyIsKeptAndCountsAsAConflictOnlyWhenItWasAnUnseenLocalEdit) {
  const Note seen = notes().create({43, 3, 16, std::nullopt, "Já enviada", {}, {}, {}});
  const std::int64_t pushed = sync().exportChanges(0).upTo;
  const Note unseen = notes().create({43, 3, 17, std::nullopt, "Só aqui", {}, {}, {}});
  const Note same = notes().create({43, 3, 18, std::nullopt, "Igual", {}, {}, {}});
  const Note gone = notes().create({43, 3, 19, std::nullopt, "Apagada", {}, {}, {}});
  notes().remove(gone.id);

  MergeOptions fromServer;
  fromServer.fromServer = true;
  fromServer.confirmedUpTo = pushed;
  fromServer.device = "Kalamo para Linux";
  wall_.advance(1000);
  const std::int64_t newer = wall_.now() + 10;
  const MergeReport report =
      sync().merge(notesFile({note(seen.id, newer, "Do outro"), note(unseen.id, newer, "Do outro"),
                              note(same.id, newer, "Igual"), note(gone.id, newer, "Revivida")}),
                   fromServer);
  EXPECT_EQ(report.notes.updated, 4);
  EXPECT_EQ(report.notes.conflicts, 1);
  EXPECT_EQ(summarizeMerge(report),
            "4 notas atualizadas. 1 conflito: a versão deste aparelho foi guardada em Versões "
            "anteriores.");

  const auto kept = [&](const Note& n) {
    return NoteRevision{n.body, n.updatedAt, wall_.now(), "Kalamo para Linux"};
  };
  EXPECT_EQ(notes().revisions(seen.id), (std::vector<NoteRevision>{kept(seen)}));
  EXPECT_EQ(notes().revisions(unseen.id), (std::vector<NoteRevision>{kept(unseen)}));
  EXPECT_TRUE(notes().revisions(same.id).empty());
  ASSERT_EQ(notes().revisions(gone.id).size(), 1u);
  EXPECT_EQ(notes().revisions(gone.id)[0].body, "Apagada");

  // Replaced again: newest replacement first.
  wall_.advance(1000);
  sync().merge(notesFile({note(unseen.id, newer + 5, "Terceira")}), fromServer);
  const auto revisions = notes().revisions(unseen.id);
  ASSERT_EQ(revisions.size(), 2u);
  EXPECT_EQ(revisions[0].body, "Do outro");
  EXPECT_EQ(revisions[1].body, "Só aqui");
  // Revisions stay on this device.
  EXPECT_EQ(sync().exportAll().notes.size(), 4u);
}

// Two devices can stamp one note alike. A file keeps the local copy on such a tie; the server's
// copy, which every other device holds, wins it when it differs, or the devices would never agree.
TEST_F(SyncStampsTest, ATieWithTheServerTakesItsCopyAndATieWithAFileKeepsTheLocalOne) {
  const struct {
    bool fromServer;
    const char* incoming;
    const char* body;
    MergeCounts counts;
  } cases[] = {
      {false, "De outro aparelho", "Minha", {0, 0, 0, 1}},
      {true, "Minha", "Minha", {0, 0, 0, 1}},
      {true, "De outro aparelho", "De outro aparelho", {0, 1, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.incoming) + (c.fromServer ? " do servidor" : " de arquivo"));
    const Note mine = notes().create({43, 3, 16, std::nullopt, "Minha", {}, {}, {}});
    MergeOptions options;
    options.fromServer = c.fromServer;
    options.confirmedUpTo = c.fromServer ? std::optional<std::int64_t>(0) : std::nullopt;
    SyncFile incoming;
    for (const SyncNote& n : sync().exportAll().notes)
      if (n.id == mine.id) incoming.notes.push_back(n);
    incoming.notes.at(0).body = c.incoming;  // the same stamp
    const MergeReport report = sync().merge(incoming, options);
    EXPECT_EQ(report.notes, c.counts);
    EXPECT_EQ(notes().get(mine.id)->body, c.body);
  }
}

}  // namespace
}  // namespace kalamo::data
