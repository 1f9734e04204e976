// The connection registry and the six database commands against real SQLite files.

#include "host/databases.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "host_fixture.h"

namespace kalamo::host {
namespace {

using nlohmann::json;
using testing::make_database;
using testing::write_file;

const json kNoParams = json::array();

// Passes only if the statement throws a HostError with exactly this text; another exception type
// escapes and fails the test. A mismatch is not fatal, so later checks still run. Commas in the
// statement must sit inside parentheses, or the preprocessor splits it into extra arguments.
#define EXPECT_HOST_ERROR(statement, text)               \
  try {                                                  \
    statement;                                           \
    ADD_FAILURE() << "no error from " #statement;        \
  } catch (const HostError& e) {                         \
    EXPECT_EQ(std::string(e.what()), std::string(text)); \
  }

// The all() helper supplies an empty parameter list by default, which keeps plain queries short.
class DatabasesTest : public testing::DataDirTest {
 protected:
  json all(Handle h, const std::string& sql, const json& params = kNoParams) {
    return dbs.all(h, sql, params);
  }
  Databases dbs;
};

TEST_F(DatabasesTest, HandlesCountFromOneAndAreNeverReused) {
  EXPECT_EQ(dbs.open_user(), 1u);
  EXPECT_EQ(dbs.open_user(), 2u);
  dbs.close(1);
  EXPECT_HOST_ERROR(all(1, "SELECT 1"), "Conexão 1 não existe (ou já foi fechada)");
  // Closing a handle twice, or one that was never given out, does nothing and raises no error.
  dbs.close(1);
  dbs.close(77);
  // A failed open leaves no handle and does not use up a number.
  EXPECT_HOST_ERROR(dbs.open_pack("ausente"), "Pacote não encontrado: ausente");
  // The count goes on to 3 although handle 1 is free again.
  EXPECT_EQ(dbs.open_user(), 3u);
  EXPECT_EQ(all(2, "SELECT 1 AS x")[0]["x"], 1);
}

TEST_F(DatabasesTest, OpenUserCreatesTheFolderAndUsesWriteAheadLog) {
  // Makes sure the folder is absent first, so that finding user.db afterwards proves open_user
  // made it.
  ASSERT_FALSE(std::filesystem::exists(data()));
  const Handle h = dbs.open_user();
  EXPECT_TRUE(std::filesystem::is_regular_file(data() / "user.db"));
  EXPECT_EQ(all(h, "PRAGMA journal_mode")[0]["journal_mode"], "wal");
  EXPECT_EQ(all(h, "PRAGMA synchronous")[0]["synchronous"], 1);  // NORMAL
  // Every open is a new connection, also on the same file.
  const Handle other = dbs.open_user();
  dbs.exec(h, "CREATE TABLE t(x)");
  // The insert finds the table created through the other handle, so the two connections share one
  // file.
  EXPECT_EQ(dbs.run(other, "INSERT INTO t VALUES (1)", kNoParams), 1u);
}

TEST_F(DatabasesTest, OpenFailuresNameThePathOrGiveTheSqliteMessage) {
  std::filesystem::create_directories(data() / "user.db");  // a folder where the file should be
  EXPECT_HOST_ERROR(dbs.open_user(), "Não foi possível abrir " + (data() / "user.db").string() +
                                         ": unable to open database file");
  std::filesystem::remove(data() / "user.db");
  // SQLite reads the file header on first use, not on opening. That is why this error is SQLite's
  // own message without the path, unlike the one above.
  write_file(data() / "user.db", std::string(4096, 'x'));  // not a database: the pragma fails
  EXPECT_HOST_ERROR(dbs.open_user(), "file is not a database");
  std::filesystem::remove(data() / "user.db");
  // Two failed opens came before, and the first good one still gets handle 1.
  EXPECT_EQ(dbs.open_user(), 1u);
}

TEST_F(DatabasesTest, OpenPackPrefersPacksOverPrivateAndIsReadOnly) {
  make_database(private_packs() / "kjv.db", "CREATE TABLE m(v); INSERT INTO m VALUES ('private');");
  // With no copy in packs() yet, the lookup falls back to the private folder.
  const Handle hidden_later = dbs.open_pack("kjv");
  EXPECT_EQ(all(hidden_later, "SELECT v FROM m")[0]["v"], "private");
  EXPECT_HOST_ERROR(dbs.exec(hidden_later, "INSERT INTO m VALUES ('x')"),
                    "attempt to write a readonly database");

  make_database(packs() / "kjv.db", "CREATE TABLE m(v); INSERT INTO m VALUES ('installed');");
  // The same id now resolves to the installed copy: the choice is made at each open.
  EXPECT_EQ(all(dbs.open_pack("kjv"), "SELECT v FROM m")[0]["v"], "installed");
  // Ids are case-sensitive. KJV is well formed and merely not found, whereas "../user" below is
  // refused for its form.
  EXPECT_HOST_ERROR(dbs.open_pack("KJV"), "Pacote não encontrado: KJV");
  EXPECT_HOST_ERROR(dbs.open_pack("../user"), "Id de pacote inválido: ../user");
}

TEST_F(DatabasesTest, ExecRunsABatchAndKeepsWhatRanBeforeAFailure) {
  const Handle h = dbs.open_user();
  // An empty batch is valid. In the next one, rows from SELECT are discarded and a trailing
  // comment is no error.
  dbs.exec(h, "");
  dbs.exec(h, "SELECT 1; SELECT 2; -- nada mais");
  // The batch has no transaction of its own, so the table and the value 1 stay after the third
  // real statement fails. The fourth never runs, so the result is "1" and not "1,3". The doubled
  // semicolon is just an empty statement.
  EXPECT_HOST_ERROR(dbs.exec(h,
                             "CREATE TABLE t(x); INSERT INTO t VALUES (1);;"
                             "INSERT INTO nope VALUES (2); INSERT INTO t VALUES (3);"),
                    "no such table: nope");
  EXPECT_EQ(all(h, "SELECT group_concat(x) AS xs FROM t")[0]["xs"], "1");
}

TEST_F(DatabasesTest, RunReturnsChangesAndRefusesRowsAndSecondStatements) {
  const Handle h = dbs.open_user();
  dbs.exec(h, "CREATE TABLE t(x UNIQUE); INSERT INTO t VALUES (1), (2), (3);");
  // Only 2 and 3 match, becoming 12 and 13.
  EXPECT_EQ(dbs.run(h, "UPDATE t SET x = x + 10 WHERE x > ?", json::array({1})), 2u);
  // A comment after the semicolon does not count as a second statement. Setting a row to the value
  // it already has still counts as a change.
  EXPECT_EQ(dbs.run(h, "UPDATE t SET x = x WHERE x = 12; -- só um", kNoParams), 1u);
  EXPECT_HOST_ERROR(dbs.run(h, "SELECT x FROM t", kNoParams),
                    "Execute returned results - did you mean to call query?");
  EXPECT_HOST_ERROR(dbs.run(h, "UPDATE t SET x = 0; UPDATE t SET x = 5", kNoParams),
                    "Multiple statements provided");
  EXPECT_HOST_ERROR(dbs.all(h, "SELECT 1; SELECT 2", kNoParams), "Multiple statements provided");
  // The sum of 26 shows that neither half of the refused double UPDATE was applied.
  EXPECT_EQ(all(h, "SELECT sum(x) AS s FROM t")[0]["s"], 1 + 12 + 13);
  EXPECT_HOST_ERROR(dbs.run(h, "INSERT INTO t VALUES (1)", kNoParams),
                    "UNIQUE constraint failed: t.x");
  EXPECT_HOST_ERROR(dbs.run(h, "SELEC 1", kNoParams), "near \"SELEC\": syntax error");
}

TEST_F(DatabasesTest, ParameterCountMismatchNamesBothCounts) {
  const Handle h = dbs.open_user();
  dbs.exec(h, "CREATE TABLE t(x)");
  // Counting stops at the first value too many, so three values for one place are still reported
  // as "Got 2".
  struct Case {
    const char* sql;
    json params;
    const char* text;
  } cases[] = {
      {"INSERT INTO t VALUES (?)", json::array(),
       "Wrong number of parameters passed to query. Got 0, needed 1"},
      {"INSERT INTO t VALUES (?)", json::array({1, 2}),
       "Wrong number of parameters passed to query. Got 2, needed 1"},
      {"INSERT INTO t VALUES (?)", json::array({1, 2, 3}),
       "Wrong number of parameters passed to query. Got 2, needed 1"},
      {"INSERT INTO t VALUES (1)", json::array({1}),
       "Wrong number of parameters passed to query. Got 1, needed 0"},
  };
  for (const Case& c : cases) {
    // The macro's failure text does not tell the cases apart, so the parameters are added to it.
    SCOPED_TRACE(c.params.dump());
    EXPECT_HOST_ERROR(dbs.run(h, c.sql, c.params), c.text);
    EXPECT_HOST_ERROR(dbs.all(h, c.sql, c.params), c.text);
  }
  // Nothing was inserted, not even by the statement that needed no parameters and got one.
  EXPECT_EQ(all(h, "SELECT count(*) AS n FROM t")[0]["n"], 0);
}

TEST_F(DatabasesTest, AllStreamsRowsOrFailsWhole) {
  const Handle h = dbs.open_user();
  dbs.exec(h, "CREATE TABLE t(x)");
  // A statement that yields no rows is allowed here: it runs and gives an empty array.
  EXPECT_EQ(dbs.all(h, "INSERT INTO t VALUES (?), (?)", json::array({1, 2})), json::array());
  EXPECT_EQ(all(h, "SELECT x FROM t ORDER BY x"), json::parse(R"([{"x":1},{"x":2}])"));
  // CASE evaluates json('{') only for x = 2, so the first row succeeds and the second fails. The
  // caller gets the error and not the one row already read.
  EXPECT_HOST_ERROR(all(h, "SELECT CASE x WHEN 2 THEN json('{') ELSE x END AS v FROM t ORDER BY x"),
                    "malformed JSON");
}

TEST_F(DatabasesTest, CachedStatementsStayCorrectAcrossEvictionAndSchemaChanges) {
  const Handle h = dbs.open_user();
  dbs.exec(h, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
  EXPECT_EQ(all(h, "SELECT * FROM t"), json::parse(R"([{"a":1}])"));
  dbs.exec(h, "ALTER TABLE t ADD COLUMN b DEFAULT 'novo'");
  // The same SQL text as before the ALTER must now return column b, so a cached statement may not
  // keep its old column list.
  EXPECT_EQ(all(h, "SELECT * FROM t"), json::parse(R"([{"a":1,"b":"novo"}])"));
  // Forty distinct queries cycle through the sixteen cache places twice.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 40; ++i)
      ASSERT_EQ(all(h, "SELECT a + " + std::to_string(i) + " AS v FROM t WHERE a = ?",
                    json::array({1}))[0]["v"],
                1 + i);
  // A failed step does not spoil the cached statement for the next call.
  EXPECT_THROW(all(h, "SELECT json(?) AS v", json::array({"{"})), HostError);
  // Same SQL text as the failed call, so a reused statement has to be reset and bound afresh
  // before it can run.
  EXPECT_EQ(all(h, "SELECT json(?) AS v", json::array({"[]"}))[0]["v"], "[]");
}

// Needs two connections, because the lock is held between them. The wait allowed must be longer
// than the 200 ms the writer takes to commit.
TEST_F(DatabasesTest, ABusyDatabaseWaitsForTheWriterInsteadOfFailingAtOnce) {
  const Handle writer = dbs.open_user();
  const Handle other = dbs.open_user();
  dbs.exec(writer, "CREATE TABLE t(x)");
  // BEGIN IMMEDIATE takes the write lock at once and keeps it after exec returns, until the thread
  // commits.
  dbs.exec(writer, "BEGIN IMMEDIATE; INSERT INTO t VALUES (1);");
  std::thread commit([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    dbs.exec(writer, "COMMIT");
  });
  EXPECT_EQ(dbs.run(other, "INSERT INTO t VALUES (2)", kNoParams), 1u);
  // A thread must be joined before it is destroyed; the check above is non-fatal, so a mismatch
  // there still reaches this line.
  commit.join();
  EXPECT_EQ(all(other, "SELECT count(*) AS n FROM t")[0]["n"], 2);
}

}  // namespace
}  // namespace kalamo::host
