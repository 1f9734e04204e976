// The change numbers the repositories write: every local write of a synced table is sent by the
// next push (it stands above the number the last one was read at), writes through a second
// connection to the same file are seen, and the numbers and the stamp floor survive a reopen.

#include "data/db/change_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "data/repos/attachments_repo.h"
#include "data/repos/ink_repo.h"
#include "data/repos/marks_repo.h"
#include "data/repos/notes_repo.h"
#include "data/repos/plans_repo.h"
#include "data/repos/settings_repo.h"
#include "data/repos/text_marks_repo.h"
#include "data/support.h"
#include "data/sync/collections.h"
#include "data/sync/sync_repo.h"
#include "data/sync/sync_stamps.h"
#include "data/sync_fixtures.h"

namespace kalamo::data {
namespace {

// The repositories over one client, as the study service builds them; ids start with `device`.
struct Repos {
  // The default device "a" hands the prefixes "an", "at" and "ai" to the three id generators. A
  // second Repos over the same file needs another device, or both would count through the same
  // ids. SyncRepo gets the wall clock itself, while the other repositories get the stamps made
  // from it.
  Repos(DatabaseClient& db, Clock wall, const std::string& device = "a")
      : stamps(hybridClock(db, wall)),
        sync(db, wall),
        notes(db, stamps, testing::sequentialIds(device + "n")),
        marks(db, stamps),
        textMarks(db, stamps, testing::sequentialIds(device + "t")),
        ink(db, stamps, testing::sequentialIds(device + "i")),
        settings(db, stamps),
        plans(db, stamps),
        attachments(db, stamps) {}
  // Declared first because members are initialised in declaration order and the repositories below
  // are built from it.
  Clock stamps;
  SyncRepo sync;
  NotesRepo notes;
  MarksRepo marks;
  TextMarksRepo textMarks;
  InkRepo ink;
  SettingsRepo settings;
  PlansRepo plans;
  AttachmentsRepo attachments;
};

// user_ and wall_ must stay above repos_, whose initialiser uses both; in the reverse order of
// destruction the repositories also go before the database they refer to.
class ChangeCounterTest : public ::testing::Test {
 protected:
  testing::UserDb user_;
  testing::ManualClock wall_{1'800'000'000'000};
  Repos repos_{user_.client(), wall_.clock()};
};

// The rows run in order against one database and build on each other: the edit needs the note, the
// removal needs the stroke, and stopping the plan needs it started. Moving or dropping a row
// changes what the later ones find.
TEST_F(ChangeCounterTest, EveryLocalWriteIsSentByTheNextPush) {
  // The set, recolour and clear rows all use this range, 0 to 5 in "ara", so they act on the same
  // mark.
  const TextMark word{"", 45, 8, 1, "ara", 0, 5, "Agora", "highlight", "yellow", std::nullopt};
  const InkStroke pen{"", 45, 8, 2, "pen", "#1a2b3c", 2.5, R"({"pts":[[0,0,50],[10,12,60]]})"};
  // The lambdas capture these by reference and fill them while the table runs, so a row that
  // removes something sees the id stored by an earlier row.
  std::string note, stroke, attachment;
  const std::vector<std::pair<const char*, std::function<void(Repos&)>>> writes = {
      {"nova nota",
       [&](Repos& r) {
         note = r.notes.create({45, 8, 1, {}, "Graça", {}, {}, {}}).id;
       }},
      {"nota editada",
       [&](Repos& r) {
         r.notes.update(note, {"Graça e paz", {}, {}});
       }},
      {"nota apagada", [&](Repos& r) { r.notes.remove(note); }},
      {"grifo", [](Repos& r) { r.marks.set(45, 8, 1, "highlight", "yellow"); }},
      {"grifo removido", [](Repos& r) { r.marks.clear(45, 8, 1, "highlight"); }},
      {"grifo de trecho", [&](Repos& r) { r.textMarks.set(word); }},
      {"grifo de trecho recolorido",
       [&](Repos& r) {
         // Only the colour differs from the mark already there, and one record is expected, so a
         // recolour must not count as a removal plus an addition.
         TextMark green = word;
         green.color = "green";
         r.textMarks.set(green);
       }},
      {"grifo de trecho removido",
       [](Repos& r) { r.textMarks.clearRange(45, 8, 1, "ara", 0, 5, {}); }},
      {"traço", [&](Repos& r) { stroke = r.ink.set(pen).id; }},
      {"traço removido", [&](Repos& r) { r.ink.remove(stroke); }},
      {"traço de volta", [&](Repos& r) { r.ink.set(pen); }},
      {"versículo limpo", [](Repos& r) { r.ink.clearVerse(45, 8, 2); }},
      {"preferência", [](Repos& r) { r.settings.set("reading_theme", "dark"); }},
      {"preferência removida", [](Repos& r) { r.settings.remove("reading_theme"); }},
      {"plano começado", [](Repos& r) { r.plans.start("biblia-1-ano", "2027-01-01"); }},
      {"dia lido", [](Repos& r) { r.plans.setDay("biblia-1-ano", 1, true, "2027-01-01"); }},
      {"dia desmarcado", [](Repos& r) { r.plans.setDay("biblia-1-ano", 1, false, "2027-01-01"); }},
      {"plano em dia", [](Repos& r) { r.plans.catchUp("biblia-1-ano", "2027-01-09"); }},
      {"plano parado", [](Repos& r) { r.plans.stop("biblia-1-ano"); }},
      {"anexo",
       [&](Repos& r) {
         attachment = r.attachments.add({{}, "image/png", "foto.png", 10, {}, "ab12"}).id;
       }},
      {"anexo enviado", [&](Repos& r) { r.attachments.markUploaded(attachment, true); }},
      {"anexo removido", [&](Repos& r) { r.attachments.remove(attachment); }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    // Read before the write, this is the number a push would have reached so far; whatever the row
    // writes has to land above it.
    const std::int64_t before = repos_.sync.exportChanges(0).upTo;
    wall_.advance(1000);
    write(repos_);
    const LocalChanges after = repos_.sync.exportChanges(before);
    // Removals count as well: a deleted row must still produce one record, or other devices would
    // not learn of it. Two would mean that an earlier row's record was sent again.
    EXPECT_EQ(recordCount(after.file), 1u);
    // If the number stood still, the next export would start at the same place and repeat this
    // record.
    EXPECT_GT(after.upTo, before);
  }
}

// The counterpart of the "anexo enviado" row above, which passes true as second argument and
// expects one record; without that argument the marker is local only.
TEST_F(ChangeCounterTest, TheUploadMarkerAloneIsNotAChange) {
  const std::string id = repos_.attachments.add({{}, "image/png", "foto.png", 10, {}, "ab12"}).id;
  // Taken after the add, so that the new attachment itself is not counted below.
  const std::int64_t before = repos_.sync.exportChanges(0).upTo;
  repos_.attachments.markUploaded(id);
  EXPECT_EQ(recordCount(repos_.sync.exportChanges(before).file), 0u);
}

TEST_F(ChangeCounterTest, WritesOfAnotherConnectionAreNumberedAboveAndSeen) {
  const auto other = user_.openAnother();
  testing::ManualClock otherWall{wall_.now() - 3'600'000};  // an hour behind
  Repos second(*other, otherWall.clock(), "b");
  const Note first = repos_.notes.create({45, 8, 1, {}, "Primeira", {}, {}, {}});
  // The first note lies at or under this number, which leaves just the two later ones to be sent.
  const std::int64_t pushed = repos_.sync.exportChanges(0).upTo;

  // The connections take turns, so neither can number its write correctly from what it last wrote
  // itself.
  const Note there = second.notes.create({45, 8, 2, {}, "Do outro processo", {}, {}, {}});
  const Note here = repos_.notes.create({45, 8, 3, {}, "De novo aqui", {}, {}, {}});

  std::vector<std::string> sent;
  for (const SyncNote& n : repos_.sync.exportChanges(pushed).file.notes) sent.push_back(n.body);
  // Sorting frees the comparison from the order in which the export lists the notes.
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{"De novo aqui", "Do outro processo"}));
  // The slow clock of the other connection still stamps after what this one wrote.
  EXPECT_GT(there.updatedAt, first.updatedAt);
  // wall_ has not moved since the first note, so the time alone would give both the same stamp;
  // this one must also pass the stamp written through the other connection.
  EXPECT_GT(here.updatedAt, there.updatedAt);
}

TEST_F(ChangeCounterTest, NumbersAndTheStampFloorSurviveAReopen) {
  repos_.notes.create({45, 8, 1, {}, "Local e recente", {}, {}, {}});
  // A sync file merged afterwards brings an older record: it is numbered as a local change, and
  // the newest stamp must still be the local note's after the reopen.
  repos_.sync.merge(parseSyncFile(nlohmann::ordered_json{
      {"format", "kalamo-sync"}, {"version", 1}, {"notes", {[] {
                                                    auto r = testing::validNoteRecord();
                                                    // An id and stamp unlike the local note's: the merge
                                                    // adds a second note, and 5 is far below the local
                                                    // stamp.
                                                    r["id"] = "antiga";
                                                    r["updatedAt"] = 5;
                                                    return r;
                                                  }()}}}));
  const LocalChanges before = repos_.sync.exportChanges(0);
  ASSERT_EQ(before.file.notes.size(), 2u);

  // repos_ was built over the client from before the reopen, so from here on only the new Repos is
  // used.
  user_.reopen();
  testing::ManualClock behind{1000};  // the clock stepped far back meanwhile
  Repos reopened(user_.client(), behind.clock(), "c");
  EXPECT_EQ(reopened.sync.exportChanges(0).upTo, before.upTo);
  const Note next = reopened.notes.create({45, 8, 2, {}, "Depois", {}, {}, {}});
  // The clock reads 1000 and the merged record holds 5, so a stamp above wall_ can only come from
  // the local note's stored one.
  EXPECT_GT(next.updatedAt, wall_.now());
  EXPECT_EQ(recordCount(reopened.sync.exportChanges(before.upTo).file), 1u);
}

// No write is open on the client here, so asking for a number has to throw instead of handing one
// out.
TEST_F(ChangeCounterTest, ANumberIsTakenOnlyInsideAWrite) {
  EXPECT_THROW(user_.client().changes().next(1), std::logic_error);
}

}  // namespace
}  // namespace kalamo::data
