// The server's database door on both engines: a pipeline answers its statements in order; one
// that fails, in the database or before it (a text that is not clean), throws and leaves nothing
// of its transaction, with the connection and the other writers still able to write; and a
// connection runs more distinct statements than it keeps prepared.

#include "server/sql.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/api_error.h"
#include "server/server_harness.h"

namespace kalamo::testing {
namespace {

using server::Statement;
using server::Transaction;
using server::TxKind;

class SqlTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    if (!database_->skipReason().empty()) GTEST_SKIP() << database_->skipReason();
    db_ = server::openDatabase(database_->url());
    db_->acquire()->script("CREATE TABLE t (k TEXT PRIMARY KEY, n BIGINT NOT NULL)");
  }

  std::vector<std::string> keys(server::Connection& c) {
    std::vector<std::string> out;
    for (const auto& row : c.query("SELECT k FROM t ORDER BY k")) out.push_back(*row[0]);
    return out;
  }

  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<server::Database> db_;
};

INSTANTIATE_TEST_SUITE_P(Engines, SqlTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return backendName(info.param); });

TEST_P(SqlTest, AFailedPipelineLeavesNothingOfItsTransactionAndEveryoneCanWriteAfter) {
  auto c = db_->acquire();
  {
    Transaction tx(*c, TxKind::Write);
    const auto rows = tx.commit(
        {{"INSERT INTO t (k, n) VALUES ('a', 1) RETURNING n"}, {"SELECT count(*) FROM t"}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(*rows[0][0][0], "1");
    EXPECT_EQ(*rows[1][0][0], "1");
  }

  struct Case {
    const char* what;
    Statement failing;
  };
  const std::vector<Case> cases = {
      {"a key taken", {"INSERT INTO t (k, n) VALUES ('a', 3)"}},
      {"a text with a NUL", {"INSERT INTO t (k, n) VALUES ($1, 3)", {std::string("x\0y", 3)}}},
      {"a text that is not UTF-8", {"INSERT INTO t (k, n) VALUES ($1, 3)", {"\xc3("}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    try {
      Transaction tx(*c, TxKind::Write);
      tx.run({{"INSERT INTO t (k, n) VALUES ('b', 2)"}});
      tx.commit({k.failing, {"INSERT INTO t (k, n) VALUES ('c', 4)"}});
      ADD_FAILURE() << "committed";
    } catch (const server::SqlError&) {
    } catch (const server::ApiError& e) {
      EXPECT_EQ(e.status(), 400);
    }
    EXPECT_EQ(keys(*c), std::vector<std::string>{"a"});
    // Another connection writes at once: the failed one holds no lock.
    auto other = db_->acquire();
    other->query("INSERT INTO t (k, n) VALUES ('z', 9)");
    other->query("DELETE FROM t WHERE k = 'z'");
  }
}

TEST_P(SqlTest, AConnectionRunsMoreDistinctStatementsThanItKeepsPrepared) {
  auto c = db_->acquire();
  c->query("INSERT INTO t (k, n) VALUES ('a', 1)");
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 600; ++i) {
      const auto sum = c->scalar("SELECT n + " + std::to_string(i) + " FROM t WHERE k = $1", {"a"});
      ASSERT_EQ(sum, 1 + i) << "statement " << i << ", round " << round;
    }
}

}  // namespace
}  // namespace kalamo::testing
