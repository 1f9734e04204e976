/*
 * Exercises one database client on a user database: statements and their parameters, use after
 * closing, and above all transactions. The transaction tests follow one pattern: run work that
 * succeeds, throws or is refused, count the rows of table t, then often start another transaction
 * to prove that nothing was left open. The last two tests use threads and order them with an event
 * log, showing that whole transactions wait for each other while a plain statement joins the one
 * that is open.
 */
#include "data/db/database_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "support.h"

namespace kalamo::data {
namespace {

using nlohmann::json;
using testing::UserDb;

class DatabaseClientTest : public ::testing::Test {
 protected:
  void SetUp() override { db().exec("CREATE TABLE t (x)"); }
  DatabaseClient& db() { return user_.client(); }
  // Counts on the same connection as the work, so it also sees rows not yet committed; proof of a
  // commit needs a second connection.
  long long count() { return db().get("SELECT count(*) AS n FROM t")->at("n").get<long long>(); }

  UserDb user_{false};
};

TEST_F(DatabaseClientTest, RunAllAndGetRoundTrip) {
  EXPECT_EQ(db().run("INSERT INTO t (x) VALUES (?), (?)", {1, "dois"}).changes, 2u);
  EXPECT_EQ(db().all("SELECT x FROM t ORDER BY rowid"), json::parse(R"([{"x":1},{"x":"dois"}])"));
  EXPECT_EQ(db().get("SELECT x FROM t WHERE x = ?", json::array({1})), json::parse(R"({"x":1})"));
  // No matching row gives an empty optional, not an empty object or a JSON null.
  EXPECT_EQ(db().get("SELECT x FROM t WHERE x = 42"), std::nullopt);
}

TEST_F(DatabaseClientTest, RefusedParametersNeverReachTheHost) {
  EXPECT_THROW(db().run("INSERT INTO t (x) VALUES (?)", json::array({true})), ParamTypeError);
  // One above the largest accepted integer, the first value that must be refused.
  EXPECT_THROW(db().run("INSERT INTO t (x) VALUES (?)", {kMaxIpcInteger + 1}), std::range_error);
  EXPECT_EQ(count(), 0);
}

TEST_F(DatabaseClientTest, ClosedClientFailsWithTheHostText) {
  // The handle is read before closing, because the expected message contains its number.
  const host::Handle h = db().handle();
  db().close();
  db().close();  // closing twice is harmless
  try {
    db().all("SELECT 1");
    FAIL();
  } catch (const host::HostError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Conexão " + std::to_string(h) + " não existe (ou já foi fechada)");
  }
}

TEST_F(DatabaseClientTest, TransactionCommitsWorkAndReturnsItsResult) {
  const int result = db().transaction([&] {
    db().run("INSERT INTO t (x) VALUES (1)");
    return 7;
  });
  EXPECT_EQ(result, 7);
  // Committed: another connection sees it.
  auto other = user_.openAnother();
  EXPECT_EQ(other->get("SELECT count(*) AS n FROM t")->at("n"), 1);
}

TEST_F(DatabaseClientTest, FailingWorkIsRolledBackAndItsErrorRaised) {
  EXPECT_THROW(db().transaction([&] {
    db().run("INSERT INTO t (x) VALUES (1)");
    throw std::runtime_error("falhou no meio");
  }),
               std::runtime_error);
  EXPECT_EQ(count(), 0);
  // Nothing is left open: a new transaction starts normally.
  db().transaction([&] { db().run("INSERT INTO t (x) VALUES (2)"); });
  EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseClientTest, WorkErrorWinsOverAFailingRollback) {
  try {
    db().transaction([&] {
      // Both the work and the rollback now fail. The handler below catches std::exception, which
      // covers either error, so the text decides which one was raised.
      db().exec("COMMIT");  // the ROLLBACK that follows will find no transaction
      throw std::runtime_error("erro do trabalho");
    });
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "erro do trabalho");
  }
}

TEST_F(DatabaseClientTest, FailingCommitRollsBackAndRaisesTheCommitError) {
  db().exec(
      "PRAGMA foreign_keys = ON;"
      "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
      "CREATE TABLE child (p INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED);");
  try {
    db().transaction([&] {
      db().run("INSERT INTO t (x) VALUES (1)");
      db().run("INSERT INTO child (p) VALUES (99)");  // checked at COMMIT
    });
    FAIL();
  } catch (const host::HostError& e) {
    EXPECT_NE(std::string(e.what()).find("FOREIGN KEY constraint failed"), std::string::npos);
  }
  // The row in t was valid by itself. SQLite keeps the transaction open after such a failed
  // COMMIT, so only a rollback makes the count 0.
  EXPECT_EQ(count(), 0);
  db().transaction([&] { db().run("INSERT INTO t (x) VALUES (2)"); });
  EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseClientTest, FailedBeginSendsNoRollback) {
  // BEGIN is sent by hand, so the client does not know of this transaction and its own BEGIN
  // fails. A rollback sent in answer would lose the row inserted next.
  db().exec("BEGIN");
  db().run("INSERT INTO t (x) VALUES (1)");
  EXPECT_THROW(db().transaction([] {}), host::HostError);  // cannot start within a transaction
  db().exec("COMMIT");  // the outer, hand-made transaction was left alone
  EXPECT_EQ(count(), 1);
  db().transaction([&] { db().run("INSERT INTO t (x) VALUES (2)"); });  // the slot was freed
  EXPECT_EQ(count(), 2);
}

TEST_F(DatabaseClientTest, NestedTransactionIsRefusedAndTheOuterRolledBack) {
  // The inner call must be refused at once: waiting for the outer transaction, which cannot end
  // before its own work returns, would block forever.
  EXPECT_THROW(db().transaction([&] {
    db().run("INSERT INTO t (x) VALUES (1)");
    db().transaction([] {});
  }),
               NestedTransactionError);
  EXPECT_EQ(count(), 0);
  db().transaction([&] { db().run("INSERT INTO t (x) VALUES (2)"); });
  EXPECT_EQ(count(), 1);
}

// Records events from several threads in order.
class EventLog {
 public:
  void add(std::string e) {
    std::lock_guard lock(m_);
    events_.push_back(std::move(e));
    cv_.notify_all();
  }
  // Searches the whole history, so an event added before the wait began is still found. There is
  // no time limit: an event that never comes hangs the test.
  void waitFor(const std::string& e) {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return std::find(events_.begin(), events_.end(), e) != events_.end(); });
  }
  std::vector<std::string> events() {
    std::lock_guard lock(m_);
    return events_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> events_;
};

TEST_F(DatabaseClientTest, TransactionsStartedTogetherRunOneAfterTheOther) {
  EventLog log;
  std::thread first([&] {
    db().transaction([&] {
      log.add("first begins");
      log.waitFor("second called");
      // The second thread logs just before it calls transaction, so the pause gives it time to get
      // there while the first is still open. Should it be slower, the expected order still holds.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      db().run("INSERT INTO t (x) VALUES (1)");
      log.add("first ends");
    });
  });
  // Without this wait the second thread could get its transaction first.
  log.waitFor("first begins");
  std::thread second([&] {
    log.add("second called");
    db().transaction([&] {
      log.add("second begins");
      db().run("INSERT INTO t (x) VALUES (2)");
    });
  });
  first.join();
  second.join();
  EXPECT_EQ(log.events(), (std::vector<std::string>{"first begins", "second called", "first ends",
                                                    "second begins"}));
  EXPECT_EQ(count(), 2);
}

TEST_F(DatabaseClientTest, PlainStatementsDuringATransactionRunInsideIt) {
  EventLog log;
  std::thread worker([&] {
    // The error must be caught inside the thread, since an exception that leaves a thread's
    // function ends the program.
    try {
      db().transaction([&] {
        log.add("open");
        log.waitFor("written");
        throw std::runtime_error("desfaz");
      });
    } catch (const std::runtime_error&) {
    }
  });
  log.waitFor("open");
  // The worker holds its transaction open until "written" is logged, so if this statement waited
  // for the transaction, both threads would be stuck.
  db().run("INSERT INTO t (x) VALUES (1)");  // does not wait for the transaction
  log.add("written");
  worker.join();
  EXPECT_EQ(count(), 0);  // rolled back with the transaction it ran in
}

}  // namespace
}  // namespace kalamo::data
