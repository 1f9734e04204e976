#include "data/db/migrations.h"

#include <gtest/gtest.h>

#include <set>

#include "data/db/migration_runner.h"
#include "data/repos/notes_repo.h"
#include "data/sync/sync_stamps.h"
#include "support.h"

namespace kalamo::data {
namespace {

using nlohmann::json;
using testing::UserDb;

// Taken from the list, so a new script raises it without an edit here. Tests that name a fixed
// step, such as 4, 9 or 10, depend on the order of the scripts never changing.
const std::int64_t kKnownVersion = static_cast<std::int64_t>(userMigrations().size());

// Copies the start of the list, so callers may append to the result. `n` must not exceed the
// number of scripts, or the end iterator would run past the list.
std::vector<std::string> firstScripts(std::size_t n) {
  const auto& all = userMigrations();
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)};
}

// SQLite's own entries, such as automatic indexes and the shadow tables of full-text search, are
// included. Callers therefore look for single names or for an empty set instead of comparing whole
// sets.
std::set<std::string> schemaNames(DatabaseClient& db, const std::string& type) {
  std::set<std::string> names;
  for (const json& row : db.all("SELECT name FROM sqlite_master WHERE type = ?", {type}))
    names.insert(row["name"].get<std::string>());
  return names;
}

// "name type notnull default pk" per column, in table order.
std::vector<std::string> columns(DatabaseClient& db, const std::string& table) {
  std::vector<std::string> out;
  for (const json& c : db.all("SELECT * FROM pragma_table_info(?) ORDER BY cid", {table})) {
    std::string line = c["name"].get<std::string>() + " " + c["type"].get<std::string>();
    if (c["notnull"] == 1) line += " notnull";
    // SQLite returns the default as SQL text, so a string default keeps its quotes
    // (default='note') and a number is also read as a string (default=1).
    if (!c["dflt_value"].is_null()) line += " default=" + c["dflt_value"].get<std::string>();
    // `pk` is zero outside the primary key and otherwise the column's place in it, counted from
    // one: in plan_reads, plan_id gives pk1 and day gives pk2.
    if (c["pk"] != 0) line += " pk" + std::to_string(c["pk"].get<int>());
    out.push_back(line);
  }
  return out;
}

TEST(Migrations, EmptyDatabaseReceivesEveryStep) {
  // `false` leaves the database without a schema, so the test itself runs the migrations.
  UserDb user(false);
  DatabaseClient& db = user.client();
  EXPECT_EQ(schemaVersion(db), 0);
  runMigrations(db);
  EXPECT_EQ(schemaVersion(db), kKnownVersion);

  const std::set<std::string> tables = schemaNames(db, "table");
  for (const char* t :
       {"notes", "notes_fts", "notes_fts_data", "notes_fts_idx", "notes_fts_docsize",
        "notes_fts_config", "marks", "settings", "text_marks", "plan_starts", "plan_reads",
        "attachments", "ink_strokes", "sync_state", "note_revisions"})
    EXPECT_TRUE(tables.count(t)) << t;
  // Each count is 0 or 1 because the names are in a set, so the sum is 4 only when all four
  // indexes exist.
  EXPECT_EQ(schemaNames(db, "index").count("idx_notes_passage") +
                schemaNames(db, "index").count("idx_notes_updated") +
                schemaNames(db, "index").count("idx_text_marks_verse") +
                schemaNames(db, "index").count("idx_ink_chapter"),
            4u);

  runMigrations(db);  // a second open finds nothing to do
  EXPECT_EQ(schemaVersion(db), kKnownVersion);
}

TEST(Migrations, TablesHaveTheirColumnsInOrder) {
  UserDb user;
  DatabaseClient& db = user.client();
  // Order matters as well as content, because ALTER TABLE can only append columns. That is why
  // settings ends in deleted_at and change_seq, which it did not have at version 4. A NOT NULL
  // column added to a table with rows needs a default, as change_seq has.
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"notes",
       {"seq INTEGER pk1", "id TEXT notnull", "book INTEGER notnull", "chapter INTEGER notnull",
        "verse_start INTEGER notnull", "verse_end INTEGER notnull", "body TEXT notnull",
        "created_at INTEGER notnull", "updated_at INTEGER notnull", "deleted_at INTEGER",
        "kind TEXT notnull default='note'", "event_date TEXT", "source TEXT",
        "change_seq INTEGER notnull default=1"}},
      {"marks",
       {"book INTEGER notnull pk1", "chapter INTEGER notnull pk2", "verse INTEGER notnull pk3",
        "style TEXT notnull pk4", "color TEXT notnull", "updated_at INTEGER notnull",
        "deleted_at INTEGER", "change_seq INTEGER notnull default=1"}},
      {"settings",
       {"key TEXT notnull pk1", "value TEXT notnull", "updated_at INTEGER notnull",
        "deleted_at INTEGER", "change_seq INTEGER notnull default=1"}},
      {"text_marks",
       {"id TEXT pk1", "book INTEGER notnull", "chapter INTEGER notnull", "verse INTEGER notnull",
        "translation_id TEXT notnull", "start_pos INTEGER notnull", "end_pos INTEGER notnull",
        "quote TEXT notnull", "style TEXT notnull", "color TEXT notnull",
        "updated_at INTEGER notnull", "deleted_at INTEGER", "line_style TEXT",
        "change_seq INTEGER notnull default=1"}},
      {"plan_starts",
       {"plan_id TEXT notnull pk1", "started_on TEXT notnull", "updated_at INTEGER notnull",
        "deleted_at INTEGER", "change_seq INTEGER notnull default=1"}},
      {"plan_reads",
       {"plan_id TEXT notnull pk1", "day INTEGER notnull pk2", "read_on TEXT notnull",
        "updated_at INTEGER notnull", "deleted_at INTEGER",
        "change_seq INTEGER notnull default=1"}},
      {"attachments",
       {"id TEXT notnull pk1", "kind TEXT notnull", "mime TEXT notnull", "name TEXT notnull",
        "size INTEGER notnull", "duration_ms INTEGER", "sha256 TEXT notnull",
        "created_at INTEGER notnull", "updated_at INTEGER notnull", "deleted_at INTEGER",
        "uploaded_at INTEGER", "change_seq INTEGER notnull default=1"}},
      {"ink_strokes",
       {"id TEXT pk1", "book INTEGER notnull", "chapter INTEGER notnull", "verse INTEGER notnull",
        "kind TEXT notnull", "color TEXT notnull", "width REAL notnull", "data TEXT notnull",
        "updated_at INTEGER notnull", "deleted_at INTEGER",
        "change_seq INTEGER notnull default=1"}},
      {"sync_state",
       {"id INTEGER pk1", "change_seq INTEGER notnull", "newest_stamp INTEGER notnull",
        "quiet INTEGER notnull default=0", "file_seq INTEGER notnull default=0"}},
      {"note_revisions",
       {"id INTEGER pk1", "note_id TEXT notnull", "body TEXT notnull", "updated_at INTEGER notnull",
        "replaced_at INTEGER notnull", "device TEXT"}},
  };
  for (const auto& [table, cols] : expected) EXPECT_EQ(columns(db, table), cols) << table;

  // WITHOUT ROWID exactly where the schema says so.
  for (const char* t : {"marks", "settings", "plan_starts", "plan_reads", "attachments"})
    EXPECT_EQ(db.get("SELECT wr FROM pragma_table_list WHERE name = ?", {t})->at("wr"), 1) << t;
  // These keep a rowid. For notes it is `seq`, an INTEGER PRIMARY KEY and so an alias of the
  // rowid, and the full-text index refers to its notes by that number.
  for (const char* t : {"notes", "text_marks", "ink_strokes"})
    EXPECT_EQ(db.get("SELECT wr FROM pragma_table_list WHERE name = ?", {t})->at("wr"), 0) << t;

  // Partial indexes skip tombstones.
  for (const char* i : {"idx_notes_passage", "idx_text_marks_verse", "idx_ink_chapter"}) {
    // The catalogue stores the CREATE statement as it was written, so the search below depends on
    // the spelling and spacing used in the script.
    const std::string sql =
        db.get("SELECT sql FROM sqlite_master WHERE name = ?", {i})->at("sql").get<std::string>();
    EXPECT_NE(sql.find("WHERE deleted_at IS NULL"), std::string::npos) << i;
  }
  const std::string fts = db.get("SELECT sql FROM sqlite_master WHERE name = 'notes_fts'")
                              ->at("sql")
                              .get<std::string>();
  // With 0 the tokenizer keeps accents, so "graca" and "graça" are different words in the index.
  EXPECT_NE(fts.find("unicode61 remove_diacritics 0"), std::string::npos);
}

TEST(Migrations, ConstraintsRejectBadRows) {
  UserDb user;
  DatabaseClient& db = user.client();
  // The bad values, in order: verse_end 4 before verse_start 5, book 0, kind 'diary', style
  // 'bold', an empty range from 3 to 3, kind 'video', ink kind 'marker', and plan day 0. The other
  // required columns are filled in or have defaults, because a missing NOT NULL value would also
  // report a failed constraint and hide the rule under test.
  const std::vector<std::string> rejected = {
      "INSERT INTO notes (id, book, chapter, verse_start, verse_end, body, created_at, updated_at)"
      " VALUES ('a', 1, 1, 5, 4, '', 0, 0)",
      "INSERT INTO notes (id, book, chapter, verse_start, verse_end, body, created_at, updated_at)"
      " VALUES ('a', 0, 1, 1, 1, '', 0, 0)",
      "INSERT INTO notes (id, book, chapter, verse_start, verse_end, body, created_at, updated_at,"
      " kind) VALUES ('a', 1, 1, 1, 1, '', 0, 0, 'diary')",
      "INSERT INTO marks (book, chapter, verse, style, color, updated_at) VALUES (1, 1, 1, 'bold', "
      "'red', 0)",
      "INSERT INTO text_marks (id, book, chapter, verse, translation_id, start_pos, end_pos, quote,"
      " style, color, updated_at) VALUES ('t', 1, 1, 1, 'acf', 3, 3, '', 'highlight', 'y', 0)",
      "INSERT INTO attachments (id, kind, mime, name, size, sha256, created_at, updated_at)"
      " VALUES ('a', 'video', 'video/mp4', 'v', 1, 'x', 0, 0)",
      "INSERT INTO ink_strokes (id, book, chapter, verse, kind, color, width, data, updated_at) "
      "VALUES ('i', 1, 1, 1, 'marker', 'red', 1, '', 0)",
      "INSERT INTO plan_reads (plan_id, day, read_on, updated_at) VALUES ('p', 0, '2024-01-01', 0)",
  };
  for (const std::string& sql : rejected) {
    // Caught by hand so the message can be checked too: a misspelt column or missing table would
    // also throw, but without "constraint failed". ADD_FAILURE does not stop the test, so the
    // remaining statements still run.
    try {
      db.run(sql);
      ADD_FAILURE() << sql;
    } catch (const host::HostError& e) {
      EXPECT_NE(std::string(e.what()).find("constraint failed"), std::string::npos) << e.what();
    }
  }
  // The same columns with valid values are accepted, and the omitted kind takes its default.
  db.run(
      "INSERT INTO notes (id, book, chapter, verse_start, verse_end, body, created_at, updated_at)"
      " VALUES ('n', 1, 1, 1, 1, 'x', 0, 0)");
  EXPECT_EQ(db.get("SELECT kind FROM notes WHERE id = 'n'")->at("kind"), "note");
  db.run(
      "INSERT INTO marks (book, chapter, verse, style, color, updated_at) VALUES "
      "(1, 1, 1, 'highlight', 'red', 0)");
  // The key is book, chapter, verse and style. Colour is not part of it, so a blue highlight
  // collides with the red one on the same verse.
  EXPECT_THROW(db.run("INSERT INTO marks (book, chapter, verse, style, color, updated_at) VALUES "
                      "(1, 1, 1, 'highlight', 'blue', 1)"),
               host::HostError);
}

TEST(Migrations, DatabaseAtVersionFourReceivesOnlyTheLaterSteps) {
  UserDb user(false);
  DatabaseClient& db = user.client();
  // The row is written at version 1, so it passes through every later step.
  runMigrations(db, firstScripts(1));
  db.run(
      "INSERT INTO notes (id, book, chapter, verse_start, verse_end, body, created_at, updated_at)"
      " VALUES ('old', 43, 3, 16, 16, 'escrita na versão 1', 1, 1)");
  // The list holds four scripts, but the first has already been applied, so only steps 2 to 4 run.
  runMigrations(db, firstScripts(4));
  EXPECT_EQ(schemaVersion(db), 4);
  // Without column names the values must match the table exactly, and at version 4 settings has
  // three columns.
  db.run("INSERT INTO settings VALUES ('k', 'v', 1)");

  runMigrations(db);  // steps 1-4 again would fail on existing tables
  EXPECT_EQ(schemaVersion(db), kKnownVersion);
  EXPECT_EQ(db.get("SELECT kind, event_date, source FROM notes WHERE id = 'old'"),
            json::parse(R"({"kind":"note","event_date":null,"source":null})"));
  // The row was stored with three values; the later steps filled deleted_at with null and
  // change_seq with its default of 1.
  EXPECT_EQ(
      db.get("SELECT * FROM settings"),
      json::parse(R"({"key":"k","value":"v","updated_at":1,"deleted_at":null,"change_seq":1})"));
}

// Step 10 over a database in use: the rows already there take change number 1 (a session that
// pushed nothing sends them), the stamp floor is their newest stamp, and from then on every
// write of a synced table takes the next number, except while a merge runs quiet. A database
// stays at step 10 until this program opens it.
TEST(Migrations, StepTenNumbersEveryLaterWriteOfTheSyncedTables) {
  UserDb user(false);
  DatabaseClient& db = user.client();
  // Stops just before step 10, so the rows below are written while the tables have no change
  // numbers.
  runMigrations(db, firstScripts(9));
  db.run(
      "INSERT INTO notes (id, book, chapter, verse_start, verse_end, body, created_at, updated_at)"
      " VALUES ('old', 43, 3, 16, 16, 'antes', 1, 700)");
  db.run("INSERT INTO plan_starts VALUES ('p', '2024-01-01', 900, NULL)");
  runMigrations(db, firstScripts(10));
  // The newest stamp is taken across the tables: the plan's 900 wins over the note's 700.
  EXPECT_EQ(db.get("SELECT change_seq, newest_stamp, quiet FROM sync_state"),
            json::parse(R"({"change_seq":1,"newest_stamp":900,"quiet":0})"));
  EXPECT_EQ(db.get("SELECT change_seq FROM notes")->at("change_seq"), 1);

  // One write for each of the eight synced tables, mixing inserts, an ordinary update and a
  // deletion, which is itself an update that sets deleted_at. The stamps rise from 1000 to 1007,
  // so the last one must end up as the floor.
  const std::vector<std::pair<std::string, std::string>> writes = {
      {"UPDATE notes SET body = 'depois', updated_at = 1000 WHERE id = 'old'", "notes"},
      {"INSERT INTO marks (book, chapter, verse, style, color, updated_at) VALUES "
       "(1, 1, 1, 'highlight', 'yellow', 1001)",
       "marks"},
      {"INSERT INTO settings (key, value, updated_at) VALUES ('reading_theme', 'dark', 1002)",
       "settings"},
      {"INSERT INTO text_marks (id, book, chapter, verse, translation_id, start_pos, end_pos, "
       "quote, style, color, updated_at) VALUES ('t', 1, 1, 1, 'ara', 0, 2, 'No', 'highlight', "
       "'yellow', 1003)",
       "text_marks"},
      {"UPDATE plan_starts SET deleted_at = 1004, updated_at = 1004", "plan_starts"},
      {"INSERT INTO plan_reads (plan_id, day, read_on, updated_at) VALUES "
       "('p', 1, '2024-01-01', 1005)",
       "plan_reads"},
      {"INSERT INTO attachments (id, kind, mime, name, size, sha256, created_at, updated_at) "
       "VALUES ('a', 'image', 'image/png', 'x.png', 1, 'x', 0, 1006)",
       "attachments"},
      {"INSERT INTO ink_strokes (id, book, chapter, verse, kind, color, width, data, updated_at) "
       "VALUES ('i', 1, 1, 1, 'pen', '#000000', 1, '', 1007)",
       "ink_strokes"},
  };
  // Starts at the number the existing rows hold and reaches 9 after the eight writes.
  std::int64_t expected = 1;
  for (const auto& [sql, table] : writes) {
    SCOPED_TRACE(sql);
    db.run(sql);
    ++expected;
    EXPECT_EQ(db.get("SELECT change_seq FROM sync_state")->at("change_seq"), expected);
    // The counter alone is not enough: the written row must carry the new number too, which makes
    // it the highest in its table. A table name cannot be bound as a parameter here, so it is
    // joined in from the fixed list above.
    EXPECT_EQ(db.get("SELECT MAX(change_seq) AS m FROM " + table)->at("m"), expected);
  }
  EXPECT_EQ(db.get("SELECT newest_stamp FROM sync_state")->at("newest_stamp"), 1007);

  // Only the upload marker: not a change that travels.
  db.run("UPDATE attachments SET uploaded_at = 5");
  // A quiet write takes no number and leaves the floor alone.
  db.run("UPDATE sync_state SET quiet = 1");
  // The stamp 2000 is above the floor of 1007 on purpose; without the quiet flag it would raise
  // the floor and take number 10.
  db.run("UPDATE notes SET body = 'do servidor', updated_at = 2000");
  // The flag is stored in the database and stays set until it is cleared, so a merge has to reset
  // it or later writes would go unnumbered.
  db.run("UPDATE sync_state SET quiet = 0");
  // Still 9, one for the starting number plus eight writes: neither the upload marker nor the
  // quiet update counted.
  EXPECT_EQ(db.get("SELECT change_seq, newest_stamp FROM sync_state"),
            json::parse(R"({"change_seq":9,"newest_stamp":1007})"));
}

// Step 11 leaves the numbering to the repositories: the triggers go, and the first write after
// it takes the number after the last one a trigger wrote, stamped after the newest stamp.
TEST(Migrations, StepElevenContinuesTheNumbersTheTriggersWrote) {
  UserDb user(false);
  DatabaseClient& db = user.client();
  // At step 10 the triggers are still in place, so the two inserts below take numbers 2 and 3 and
  // leave 6000 as the newest stamp.
  runMigrations(db, firstScripts(10));
  db.run(
      "INSERT INTO notes (id, book, chapter, verse_start, verse_end, body, created_at, updated_at)"
      " VALUES ('old', 43, 3, 16, 16, 'antes', 1, 5000)");
  db.run(
      "INSERT INTO marks (book, chapter, verse, style, color, updated_at) VALUES "
      "(1, 1, 1, 'highlight', 'yellow', 6000)");
  runMigrations(db);
  // A trigger left behind would number a write that the repository already numbers.
  EXPECT_TRUE(schemaNames(db, "trigger").empty());

  // The wall clock is fixed at 10, far behind the stored stamps, as on a device whose clock is
  // wrong. The hybrid clock must then go one past the newest stamp, giving 6001 instead of 10.
  NotesRepo notes(db, hybridClock(db, [] { return std::int64_t{10}; }));
  const Note next = notes.create({43, 3, 17, {}, "depois", {}, {}, {}});
  EXPECT_EQ(next.updatedAt, 6001);
  // The triggers used 2 and 3, so the repository's first write takes 4.
  EXPECT_EQ(db.get("SELECT change_seq FROM notes WHERE id = ?", {next.id})->at("change_seq"), 4);
}

TEST(Migrations, NewerDatabaseIsRefusedAndLeftUntouched) {
  UserDb user(false);
  DatabaseClient& db = user.client();
  // Only the version number is raised and no table is created, so whatever appears afterwards
  // could only come from the migrations.
  db.exec("PRAGMA user_version = " + std::to_string(kKnownVersion + 1));
  try {
    runMigrations(db);
    FAIL();
  } catch (const NewerDatabaseError& e) {
    // The whole sentence is compared, including both version numbers, so changing the wording
    // means changing this test.
    EXPECT_EQ(std::string(e.what()), "Banco na versão " + std::to_string(kKnownVersion + 1) +
                                         ", mas este app só conhece " +
                                         std::to_string(kKnownVersion) + ". Atualize o app.");
  }
  EXPECT_EQ(schemaVersion(db), kKnownVersion + 1);
  // No table exists, which shows that the version is checked before the first script runs.
  EXPECT_TRUE(schemaNames(db, "table").empty());
}

TEST(Migrations, FailingStepLeavesTheLastGoodVersion) {
  UserDb user(false);
  DatabaseClient& db = user.client();
  std::vector<std::string> scripts = firstScripts(1);
  // The first statement succeeds and the second fails, so the step breaks after it has already
  // changed the schema.
  scripts.push_back("CREATE TABLE half_done (x); INSERT INTO missing_table VALUES (1);");
  try {
    runMigrations(db, scripts);
    FAIL();
  } catch (const host::HostError& e) {
    EXPECT_NE(std::string(e.what()).find("no such table: missing_table"), std::string::npos);
  }
  // Each step is committed on its own: step 1 stays, while the failed one is rolled back together
  // with its CREATE TABLE, which SQLite allows inside a transaction. Version and schema therefore
  // still agree, and a retry can start from 1.
  EXPECT_EQ(schemaVersion(db), 1);
  EXPECT_TRUE(schemaNames(db, "table").count("notes"));
  EXPECT_FALSE(schemaNames(db, "table").count("half_done"));

  runMigrations(db);  // the next open retries the step, now with the real scripts
  EXPECT_EQ(schemaVersion(db), kKnownVersion);
}

}  // namespace
}  // namespace kalamo::data
