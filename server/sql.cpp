/*
 * Holds the part of database access that does not depend on the engine: transactions, the
 * connection pool and the choice of engine from a URL. A caller leases a connection from Database,
 * runs statements on it directly or through a Transaction, and gives it back when the lease ends.
 * Transaction sends its batches through Connection::pipeline(), whose base version simply runs
 * them one by one. Threads share the idle list, which is touched only under the pool's mutex.
 */
#include "server/sql.h"

#include <stdexcept>

#include "server/text_field.h"

namespace kalamo::server {

std::int64_t Connection::scalar(const std::string& sql, const Params& params,
                                std::int64_t fallback) {
  const auto rows = query(sql, params);
  // A NULL cell also gives the fallback, as with MAX() over an empty table.
  if (rows.empty() || rows[0].empty() || !rows[0][0]) return fallback;
  return std::stoll(*rows[0][0]);
}

void requireCleanParams(const Params& params) {
  for (const Param& p : params)
    if (const auto* s = std::get_if<std::string>(&p)) requireCleanText(*s, "texto");
}

std::vector<std::vector<Row>> Connection::pipeline(const std::vector<Statement>& statements) {
  // All parameters are checked before the first statement runs, so a bad text in the third cannot
  // leave the first two done.
  for (const Statement& s : statements) requireCleanParams(s.params);
  std::vector<std::vector<Row>> rows;
  rows.reserve(statements.size());
  for (const Statement& s : statements) rows.push_back(query(s.sql, s.params));
  return rows;
}

Transaction::~Transaction() {
  if (!begun_ || committed_) return;
  // A failed ROLLBACK is swallowed because this destructor may run while another exception is in
  // flight.
  try {
    c_.script("ROLLBACK");
  } catch (...) {
  }
}

namespace {

Statement begin(Engine engine, TxKind kind) {
  const bool sqlite = engine == Engine::Sqlite;
  return {kind == TxKind::Write
              ? (sqlite ? "BEGIN IMMEDIATE" : "BEGIN")
              : (sqlite ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")};
}

}  // namespace

std::vector<Statement> asTransaction(Engine engine, TxKind kind,
                                     std::vector<Statement> statements) {
  statements.insert(statements.begin(), begin(engine, kind));
  statements.push_back({"COMMIT"});
  return statements;
}

std::vector<std::vector<Row>> Transaction::run(std::vector<Statement> statements) {
  if (begun_) return c_.pipeline(statements);
  statements.insert(statements.begin(), begin(c_.engine(), kind_));
  // Set before the batch is sent: if a statement fails after BEGIN, the destructor still rolls
  // back.
  begun_ = true;
  auto rows = c_.pipeline(statements);
  // Drops BEGIN's own result so that the lists line up with the caller's statements.
  rows.erase(rows.begin());
  return rows;
}

std::vector<std::vector<Row>> Transaction::commit(std::vector<Statement> statements,
                                                  std::vector<Statement> after) {
  // Remembers where COMMIT's result will be. With two statements and one in `after`, run() returns
  // four lists and the one at index 2 is removed.
  const std::size_t at = statements.size();
  statements.push_back({"COMMIT"});
  statements.insert(statements.end(), std::make_move_iterator(after.begin()),
                    std::make_move_iterator(after.end()));
  auto rows = run(std::move(statements));
  committed_ = true;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
  return rows;
}

void transaction(Connection& c, TxKind kind, const std::function<void()>& body) {
  Transaction tx(c, kind);
  // An empty batch sends BEGIN alone, since the body runs its statements directly on the
  // connection.
  tx.run({});
  body();
  tx.commit();
}

Database::Database(Engine engine, Factory factory)
    : engine_(engine), factory_(std::move(factory)) {}

Database::Lease::~Lease() {
  // A lease that was moved from holds no connection and has nothing to return.
  if (!c_ || !db_) return;
  // An unhealthy connection is not put back; it closes with the lease.
  if (!c_->healthy()) return;
  std::lock_guard lock(db_->mutex_);
  db_->idle_.push_back(std::move(c_));
}

Database::Lease Database::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
  }
  // Opens the connection after the lock is released, so a slow connect does not hold up threads
  // that could reuse an idle one.
  return Lease(*this, factory_());
}

std::unique_ptr<Database> openDatabase(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) {
    const std::string path = url.substr(7);
    if (path.empty()) throw std::invalid_argument("--database sqlite:PATH needs a file path");
    openSqlite(path);  // fails here, at start, when the file cannot be opened
    // Every connection the factory opens shares this one object, which is what makes their writes
    // take turns.
    auto writers = std::make_shared<WriterTurn>();
    return std::make_unique<Database>(Engine::Sqlite,
                                      [path, writers] { return openSqlite(path, writers); });
  }
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    openPostgres(url);
    return std::make_unique<Database>(Engine::Postgres, [url] { return openPostgres(url); });
  }
  throw std::invalid_argument("--database must be sqlite:PATH or postgresql://...");
}

}  // namespace kalamo::server
