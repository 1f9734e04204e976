// The sync file against a real user database: export of what the stores wrote, and the merge
// rule (newest updatedAt wins, the local copy on ties, tombstones travel) with the note search
// index, preferences and attachment upload markers kept right, all in one transaction.

#include "data/sync/sync_repo.h"

#include <gtest/gtest.h>

#include "data/repos/attachments_repo.h"
#include "data/repos/ink_repo.h"
#include "data/repos/marks_repo.h"
#include "data/repos/notes_repo.h"
#include "data/repos/settings_repo.h"
#include "data/repos/text_marks_repo.h"
#include "data/support.h"
#include "data/sync_fixtures.h"

namespace kalamo::data {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Each test gets its own user database and a clock it sets by hand. The repositories are built
// anew on every call, so what one call leaves for the next lives in the database and the clock,
// not in a repository object.
class SyncRepoTest : public ::testing::Test {
 protected:
  DatabaseClient& db() { return user_.client(); }
  SyncRepo sync() { return SyncRepo(db(), clock_.clock()); }
  // Every call also makes a new id generator, so two notes created through separate calls could
  // draw the same id. The tests here create at most one note this way.
  NotesRepo notes() { return NotesRepo(db(), clock_.clock(), testing::sequentialIds("note")); }

  // Goes through parseSyncFile, so a test record must first satisfy the record rules. No merge
  // options are passed, which makes this the merge of a file and not of records from the server.
  MergeReport merge(const ordered_json& doc) { return sync().merge(parseSyncFile(doc)); }

  // Builds a document with one list of one record. In these braces a pair that starts with a
  // string becomes a key and its value, while the single element around the record becomes an
  // array.
  static ordered_json docWith(const char* list, ordered_json record) {
    return {{"format", "kalamo-sync"}, {"version", 1}, {list, {std::move(record)}}};
  }
  // Changes a valid record, so the fields not named here already pass the rules. deletedAt is
  // taken as JSON so that a caller can give either nullptr for a live note or a time for a
  // tombstone.
  static ordered_json note(const std::string& id, std::int64_t updatedAt, ordered_json deletedAt,
                           const std::string& body = "Graça sobre graça") {
    ordered_json r = testing::validNoteRecord();
    r["id"] = id;
    r["body"] = body;
    r["updatedAt"] = updatedAt;
    r["deletedAt"] = std::move(deletedAt);
    return r;
  }
  // Reads the first column of the first row. The query must return a row, which a count(*) without
  // grouping does even on an empty table.
  std::int64_t count(const std::string& sql) { return db().get(sql)->begin()->get<std::int64_t>(); }
  // notes_fts holds one row per live note and none for a tombstone.
  void expectIndexInStep() {
    EXPECT_EQ(count("SELECT count(*) FROM notes_fts"),
              count("SELECT count(*) FROM notes WHERE deleted_at IS NULL"));
    // Equal totals could still hide an index row that belongs to no live note, so the rows are
    // also matched one by one through rowid and seq.
    EXPECT_EQ(count("SELECT count(*) FROM notes n JOIN notes_fts f ON f.rowid = n.seq "
                    "WHERE n.deleted_at IS NULL"),
              count("SELECT count(*) FROM notes WHERE deleted_at IS NULL"));
  }

  testing::UserDb user_;
  testing::ManualClock clock_{1'750'000'000'000};
};

// A tombstone is stored, to travel on, but the user has one note more, not two.
TEST_F(SyncRepoTest, MergingIntoAnEmptyDatabaseAddsEveryRecordAndCountsTheLiveOnes) {
  ordered_json doc = testing::validDocument();
  doc["notes"].push_back(note("gone", 300, 300));
  const MergeReport report = merge(doc);
  // The numbers are added, updated, deleted and kept, followed by refused and conflicts, which are
  // zero when left out. Two notes were stored, but the tombstone counts nowhere.
  EXPECT_EQ(report.notes, (MergeCounts{1, 0, 0, 0}));
  for (const MergeCounts* c : {&report.marks, &report.textMarks, &report.inks, &report.prefs,
                               &report.plans, &report.planDays, &report.attachments})
    EXPECT_EQ(*c, (MergeCounts{1, 0, 0, 0}));
  // Marks and text marks are summed, 1 + 1 = 2, and so are plans and plan days. The added
  // attachment is not mentioned.
  EXPECT_EQ(summarizeMerge(report),
            "1 nota nova, 2 marcas, 1 traço de tinta, 1 preferência, 2 registros de plano.");
  expectIndexInStep();
  EXPECT_EQ(notes().search("graca").size(), 0u);  // the tombstone is not indexed
  EXPECT_EQ(notes().search("amor").size(), 1u);

  // What was merged is exported as it came (exportedAt aside).
  SyncFile exported = sync().exportAll();
  EXPECT_EQ(exported.exportedAt, clock_.now());
  SyncFile expected = parseSyncFile(doc);
  // Export returns notes by id, while the document has "gone" after "n-1", so the expected list
  // must be sorted before the comparison.
  std::sort(expected.notes.begin(), expected.notes.end(),
            [](const auto& a, const auto& b) { return a.id < b.id; });
  expected.exportedAt = exported.exportedAt;
  EXPECT_EQ(exported, expected);

  // The same document again changes nothing.
  const MergeReport again = merge(doc);
  // Both notes count as kept this time, the tombstone included, because their stamps tie with the
  // stored ones.
  EXPECT_EQ(again.notes, (MergeCounts{0, 0, 0, 2}));
  EXPECT_EQ(summarizeMerge(again), "Nada novo: este aparelho já estava em dia.");
}

TEST_F(SyncRepoTest, NewestUpdatedAtWinsAndTheLocalCopyWinsTies) {
  // Gives the local note the stamp 200 that the incoming times below are measured against.
  clock_.set(200);
  const Note local = notes().create({43, 3, 16, std::nullopt, "Local", "note", {}, {}});
  // The steps share one note and must run in this order: the first two leave it at stamp 200, so
  // the third still meets the original. Its last number is the conflict counted for the replaced
  // body.
  const struct {
    std::int64_t incoming;
    const char* body;
    MergeCounts counts;
  } steps[] = {
      {200, "Local", {0, 0, 0, 1}},         // a tie keeps the local note
      {199, "Local", {0, 0, 0, 1}},         // older: kept
      {201, "Remota", {0, 1, 0, 0, 0, 1}},  // newer: replaces; the local body is kept
  };
  for (const auto& step : steps) {
    const MergeReport report =
        merge(docWith("notes", note(local.id, step.incoming, nullptr, "Remota")));
    EXPECT_EQ(report.notes, step.counts) << step.incoming;
    EXPECT_EQ(notes().get(local.id)->body, step.body) << step.incoming;
  }
  EXPECT_EQ(notes().search("remota").size(), 1u);
  // The old text must leave the index when the body is replaced, or a search would find a note
  // that no longer contains the word.
  EXPECT_EQ(notes().search("local").size(), 0u);
  expectIndexInStep();
  // A single revision, from the third step; the tie and the older record left none. It holds the
  // old body, its stamp, the time of the merge and no device name, since a file merge gives none.
  EXPECT_EQ(notes().revisions(local.id),
            (std::vector<NoteRevision>{{"Local", 200, clock_.now(), std::nullopt}}));
}

TEST_F(SyncRepoTest, ANewerTombstoneDeletesAndANewerLiveRecordRevives) {
  clock_.set(100);
  const Note local = notes().create({43, 3, 16, std::nullopt, "Amor de Deus", "note", {}, {}});

  MergeReport report = merge(docWith("notes", note(local.id, 150, 150, "Amor de Deus")));
  // A deletion counts as updated and as deleted. The summary subtracts one from the other, 1 - 1 =
  // 0 updates, and so mentions only the deletion. The tombstone carries the same body, and no
  // conflict is counted.
  EXPECT_EQ(report.notes, (MergeCounts{0, 1, 1, 0}));
  EXPECT_EQ(summarizeMerge(report), "1 nota excluída.");
  EXPECT_FALSE(notes().get(local.id));
  EXPECT_TRUE(notes().forVerse(43, 3, 16).empty());
  EXPECT_TRUE(notes().search("amor").empty());

  // A tombstone over a tombstone is stored without counting: nothing changed for the user.
  report = merge(docWith("notes", note(local.id, 160, 155, "Amor de Deus")));
  EXPECT_EQ(report.notes, (MergeCounts{0, 0, 0, 0}));
  EXPECT_EQ(summarizeMerge(report), "Nada novo: este aparelho já estava em dia.");

  // Must be newer than the second tombstone at 160, not just the first. The body differs from the
  // stored one, yet no conflict is counted, since the local note was already deleted.
  report = merge(docWith("notes", note(local.id, 170, nullptr, "Amor de volta")));
  EXPECT_EQ(report.notes, (MergeCounts{0, 1, 0, 0}));
  EXPECT_EQ(summarizeMerge(report), "1 nota atualizada.");
  EXPECT_EQ(notes().get(local.id)->body, "Amor de volta");
  EXPECT_EQ(notes().search("volta").size(), 1u);
  expectIndexInStep();
}

TEST_F(SyncRepoTest, TheSourceOfASermonIsIndexedWithItsBody) {
  ordered_json sermon = note("s-1", 10, nullptr, "");
  // The body is empty, so the word searched below can be found only through the source.
  sermon["kind"] = "sermon_heard";
  sermon["eventDate"] = "2025-06-01";
  sermon["source"] = "Igreja Central";
  merge(docWith("notes", sermon));
  EXPECT_EQ(notes().search("central").size(), 1u);
}

TEST_F(SyncRepoTest, PreferencesOutsideTheSyncableKeysAreSkippedAndTombstonesLoseTheirValue) {
  ordered_json doc = {{"format", "kalamo-sync"}, {"version", 1}};
  doc["prefs"] = {
      {{"key", "device_only"}, {"value", "x"}, {"updatedAt", 5}, {"deletedAt", nullptr}},
      {{"key", "reading_theme"}, {"value", "sepia"}, {"updatedAt", 5}, {"deletedAt", 5}},
      {{"key", "last_ref"}, {"value", "Jo 3"}, {"updatedAt", 5}, {"deletedAt", nullptr}}};
  // Only last_ref counts. The device key is skipped without being counted as kept or refused, and
  // the tombstone is stored without counting.
  EXPECT_EQ(merge(doc).prefs, (MergeCounts{1, 0, 0, 0}));
  EXPECT_EQ(count("SELECT count(*) FROM settings WHERE key = 'device_only'"), 0);
  // The record came with the value "sepia" and a deletion time; the row exists, but the value is
  // gone.
  EXPECT_EQ(db().get("SELECT value FROM settings WHERE key = 'reading_theme'")->at("value"), "");
  EXPECT_EQ(SettingsRepo(db()).get("last_ref"), "Jo 3");
}

TEST_F(SyncRepoTest, ExportLeavesOutDeviceKeysAndStoriesSeenMoreThanThreeDaysAgo) {
  clock_.set(1'750'000'000'000);  // 2025-06-15T15:06:40Z; three days back is 2025-06-12
  SettingsRepo settings(db(), clock_.clock());
  // The day three days back is still exported and the one before it is not. window_size stays out
  // because it is not a syncable key, whatever its age.
  for (const char* key :
       {"seen:2025-06-11", "seen:2025-06-12", "seen:2025-06-15", "reading_theme", "window_size"})
    settings.set(key, "v");
  std::vector<std::string> keys;
  for (const SyncPref& p : sync().exportAll().prefs) keys.push_back(p.key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"reading_theme", "seen:2025-06-12", "seen:2025-06-15"}));
}

TEST_F(SyncRepoTest, ExportCarriesWhatTheStoresWroteInIdentityOrder) {
  clock_.set(1000);
  MarksRepo marks(db(), clock_.clock());
  // Written out of order on purpose: the export must sort by book, chapter, verse and then style,
  // which puts the highlight of verse 16 first and verse 17 last.
  marks.set(43, 3, 17, "underline", "blue");
  marks.set(43, 3, 16, "underline", "green");
  marks.set(43, 3, 16, "highlight", "yellow");
  // Clearing leaves a tombstone behind, so three marks are still exported. The clock has not
  // moved, hence 1000 for both of its times.
  marks.clear(43, 3, 17, "underline");
  TextMarksRepo textMarks(db(), clock_.clock(), testing::sequentialIds("tm"));
  textMarks.set({"", 43, 3, 16, "ara", 0, 6, "Porque", "underline", "pink", "double"});
  textMarks.set({"", 43, 3, 16, "ara", 7, 11, "Deus", "highlight", "pink", std::nullopt});
  InkRepo(db(), clock_.clock(), testing::sequentialIds("ink"))
      .set({"", 43, 3, 16, "pen", "#000000", 2, R"({"pts":[[1,1,1]]})"});

  const SyncFile file = sync().exportAll();
  ASSERT_EQ(file.marks.size(), 3u);
  EXPECT_EQ(file.marks[0], (SyncMark{43, 3, 16, "highlight", "yellow", {1000, std::nullopt}}));
  EXPECT_EQ(file.marks[1].style, "underline");
  EXPECT_EQ(file.marks[2].stamp, (SyncStamp{1000, 1000}));
  ASSERT_EQ(file.textMarks.size(), 2u);
  EXPECT_EQ(file.textMarks[0].lineStyle, "double");
  EXPECT_EQ(file.textMarks[1].lineStyle, std::nullopt);
  ASSERT_EQ(file.inks.size(), 1u);
  EXPECT_EQ(file.inks[0].width, 2.0);
  // What this device exports, another device reads without complaint.
  EXPECT_EQ(parseSyncFile(syncFileText(file)), file);
}

// The file written row by row is the document built whole and dumped, byte for byte: every
// record kind, texts that need escaping, absent and present optional fields, a whole-number
// and a fractional ink width, a tombstone, and a body stored with bytes that are not UTF-8.
TEST_F(SyncRepoTest, TheWrittenFileIsTheDumpedDocumentByteForByte) {
  ordered_json doc = testing::validDocument();
  doc["notes"].push_back(note("n-2", 300, nullptr,
                              "\"Aspas\", barra \\ e /, \t tab\nlinha\r\u0001\u001f\u007f "
                              "— ação 🕊 \u2028 fim"));
  ordered_json sermon = note("n-3", 301, nullptr, "");
  sermon["kind"] = "sermon_heard";
  sermon["eventDate"] = "2026-03-09";
  sermon["source"] = "Igreja \"Central\"";
  doc["notes"].push_back(sermon);
  doc["notes"].push_back(note("n-4", 302, 302));
  ordered_json plainMark = doc["textMarks"][0];
  plainMark["id"] = "t-2";
  plainMark.erase("lineStyle");
  doc["textMarks"].push_back(plainMark);
  ordered_json wholeWidth = doc["inks"][0];
  wholeWidth["id"] = "k-2";
  // A whole number in the document, next to the fractional width of the first stroke: the two
  // writers must print a whole width alike.
  wholeWidth["width"] = 3;
  doc["inks"].push_back(wholeWidth);
  ordered_json audio = doc["attachments"][0];
  audio["id"] = "audio0123456789a";
  audio["kind"] = "audio";
  audio["mime"] = "audio/webm";
  audio["durationMs"] = 61000;
  doc["attachments"].push_back(audio);
  merge(doc);
  // Set directly in the table because a merge could not bring such bytes in: the JSON parser
  // refuses text that is not valid UTF-8. The note is a tombstone, so the live count below is
  // unaffected.
  db().run("UPDATE notes SET body = CAST(x'41ff42c3' AS TEXT) WHERE id = 'n-4'");

  std::string written;
  const WrittenExport counts = sync().writeAll(written);
  const SyncFile file = sync().exportAll();
  // dump() throws on invalid UTF-8 by default, so reaching the comparison shows that exportAll had
  // already replaced the bad bytes, and equality shows that writeAll replaced them the same way.
  EXPECT_EQ(written, syncFileJson(file).dump());
  EXPECT_EQ(syncFileText(file), written);
  // n-1, n-2 and n-3 are live and n-4 is not. The live marks below are one mark and two text
  // marks; ink strokes are not included.
  EXPECT_EQ(counts.liveNotes, 3);
  EXPECT_EQ(counts.liveMarks, 3);
  EXPECT_EQ(parseSyncFile(written), file);
}

TEST_F(SyncRepoTest, AttachmentMetadataNeverTouchesTheUploadMarker) {
  clock_.set(500);
  AttachmentsRepo attachments(db(), clock_.clock());
  attachments.add(
      {std::string("abcdef0123456789"), "image/png", "a.png", 10, {}, std::string(64, 'a')});
  // Stores the local time 500 as the upload marker, which the merge below must leave alone.
  attachments.markUploaded("abcdef0123456789");

  ordered_json doc = testing::validDocument();
  // Newer than the local 500, so the incoming metadata wins and the new name is taken.
  doc["attachments"][0]["updatedAt"] = 900;
  doc["attachments"][0]["name"] = "renomeada.png";
  // Copied after the edits, so both records share the name and the stamp; only the id changed
  // below makes the second one new.
  doc["attachments"].push_back(doc["attachments"][0]);
  doc["attachments"][1]["id"] = "newone";
  EXPECT_EQ(merge(doc).attachments, (MergeCounts{1, 1, 0, 0}));
  const json rows = db().all("SELECT id, name, uploaded_at FROM attachments ORDER BY id");
  EXPECT_EQ(rows[0]["name"], "renomeada.png");
  EXPECT_EQ(rows[0]["uploaded_at"], 500);
  EXPECT_EQ(rows[1]["id"], "newone");
  // An attachment known only from merged metadata starts without a marker.
  EXPECT_TRUE(rows[1]["uploaded_at"].is_null());
}

TEST_F(SyncRepoTest, AFailureAnywhereRollsBackTheWholeMerge) {
  // The last list merged (ink) fails inside the database.
  db().exec(
      "CREATE TRIGGER refuse_ink BEFORE INSERT ON ink_strokes BEGIN "
      "SELECT RAISE(ABORT, 'disco cheio'); END;");
  // Parsed outside EXPECT_THROW, so that a parse error cannot pass for the failure expected from
  // the merge.
  const SyncFile file = parseSyncFile(testing::validDocument());
  EXPECT_THROW(sync().merge(file), std::exception);
  for (const char* table : {"notes", "notes_fts", "marks", "text_marks", "settings", "plan_starts",
                            "plan_reads", "attachments", "ink_strokes"})
    EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table), 0) << table;
}

TEST(SummarizeMergeTest, PartsInOrderSingularAndPlural) {
  const auto counts = [](std::int64_t a, std::int64_t u, std::int64_t d = 0, std::int64_t k = 0) {
    return MergeCounts{a, u, d, k};
  };
  // Notes show updates less deletions: 3 updated with 1 deleted reads as 2 updated and 1 deleted.
  // Marks and text marks are added together, as are plans and plan days; kept records and
  // attachments are not mentioned.
  const struct {
    MergeReport report;
    const char* text;
  } cases[] = {
      {{}, "Nada novo: este aparelho já estava em dia."},
      {[&] {
         MergeReport r;
         r.notes = counts(2, 0);
         r.marks = counts(0, 1);
         r.planDays = counts(3, 0);
         return r;
       }(),
       "2 notas novas, 1 marca, 3 registros de plano."},
      {[&] {
         MergeReport r;
         r.notes = counts(1, 3, 1, 9);
         r.textMarks = counts(1, 1);
         r.inks = counts(2, 0);
         r.prefs = counts(0, 1);
         r.plans = counts(1, 0);
         r.attachments = counts(4, 4);
         return r;
       }(),
       "1 nota nova, 2 notas atualizadas, 1 nota excluída, 2 marcas, 2 traços de tinta, "
       "1 preferência, 1 registro de plano."},
      {[&] {
         MergeReport r;
         r.attachments = counts(5, 5);
         r.marks = counts(0, 0, 0, 7);
         return r;
       }(),
       "Nada novo: este aparelho já estava em dia."},
      {[&] {
         MergeReport r;
         r.notes = {0, 1, 0, 0, 0, 1};
         return r;
       }(),
       "1 nota atualizada. 1 conflito: a versão deste aparelho foi guardada em Versões "
       "anteriores."},
      {[&] {
         MergeReport r;
         // Refusals are summed over the lists, 1 from notes and 2 from inks, and come after the
         // conflicts.
         r.notes = {0, 3, 0, 0, 1, 2};
         r.inks = {0, 0, 0, 0, 2, 0};
         return r;
       }(),
       "3 notas atualizadas. 2 conflitos: as versões deste aparelho foram guardadas em Versões "
       "anteriores. 3 registros recusados: a data deles passa de 24 horas à frente do relógio "
       "deste aparelho."},
      {[&] {
         MergeReport r;
         // A refusal alone replaces the "Nada novo" sentence instead of following it.
         r.marks = {0, 0, 0, 0, 1, 0};
         return r;
       }(),
       "1 registro recusado: a data dele passa de 24 horas à frente do relógio deste aparelho."},
  };
  for (const auto& c : cases) EXPECT_EQ(summarizeMerge(c.report), c.text);
}

// The count the screens reload on (the page receives it as `changed`): ink and deletions count,
// attachments, kept and refused records do not.
TEST(SummarizeMergeTest, CountsTheChangesThatMakeTheScreensReload) {
  // Preferences and plans count added plus updated, so {1, 1, 1, 0} gives 2, while the same counts
  // for inks give 3 because their deletions are added too.
  const struct {
    MergeCounts MergeReport::*list;
    MergeCounts counts;
    std::int64_t changed;
  } cases[] = {
      {&MergeReport::notes, {1, 2, 1, 5}, 4},  // a deletion is also an update, and counts twice
      {&MergeReport::marks, {0, 1, 1, 0}, 2},       {&MergeReport::textMarks, {1, 0, 0, 0}, 1},
      {&MergeReport::inks, {1, 1, 1, 0}, 3},        {&MergeReport::prefs, {1, 1, 1, 0}, 2},
      {&MergeReport::plans, {0, 1, 1, 0}, 1},       {&MergeReport::planDays, {2, 0, 0, 0}, 2},
      {&MergeReport::attachments, {3, 3, 1, 0}, 0}, {&MergeReport::notes, {0, 0, 0, 4, 6, 0}, 0},
  };
  for (const auto& c : cases) {
    MergeReport r;
    // The member pointer picks the list to fill, so one table serves them all. The dot in c.list
    // binds tighter than .*, so no parentheses are needed.
    r.*c.list = c.counts;
    EXPECT_EQ(countMergedChanges(r), c.changed) << json(r).dump();
  }
}

TEST(SummarizeMergeTest, ReportsSumAndTravelAsJson) {
  MergeReport total;
  MergeReport one;
  one.notes = {1, 2, 1, 3, 1, 2};
  one.inks = {0, 0, 0, 4};
  // Added twice, so the sums differ both from a plain copy and from a single addition.
  total += one;
  total += one;
  EXPECT_EQ(total.notes, (MergeCounts{2, 4, 2, 6, 2, 4}));
  EXPECT_EQ(total.inks.kept, 8);
  const json j = total;
  EXPECT_EQ(j["notes"], (json{{"added", 2},
                              {"updated", 4},
                              {"deleted", 2},
                              {"kept", 6},
                              {"refused", 2},
                              {"conflicts", 4}}));
  // Reading the JSON back must restore every count, including those of the lists left at zero.
  EXPECT_EQ(j.get<MergeReport>(), total);
  // A report written before refusals and conflicts were counted reads them as 0.
  const json older = {{"notes", {{"added", 1}, {"updated", 0}, {"deleted", 0}, {"kept", 0}}}};
  EXPECT_EQ(older.get<MergeReport>().notes, (MergeCounts{1, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace kalamo::data
