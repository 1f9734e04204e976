#pragma once
// The one door to the server's database, whichever engine holds it: a connection that runs SQL
// with positional parameters ($1, $2, ...) and gives rows of cells, and a pool of such
// connections shared by the request threads. SQL is written once for both engines; the few
// places where they differ ask `engine()`. Statements that follow each other without waiting for
// each other's rows go as one pipeline: PostgreSQL gets them all at once and answers them in one
// round trip.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace kalamo::server {

enum class Engine { Sqlite, Postgres };

// A parameter sent as raw bytes (a BLOB or bytea column).
struct Bytes {
  std::string data;
};

using Param = std::variant<std::nullptr_t, std::int64_t, std::string, Bytes>;
using Params = std::vector<Param>;

// One result row: every cell as text (integers in decimal), raw bytes for binary columns, none
// for NULL.
using Row = std::vector<std::optional<std::string>>;

// One statement of a pipeline.
struct Statement {
  std::string sql;
  Params params = {};
};

// A database fault (engine message in English); requests answer 500 without showing it.
class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Engine engine() const = 0;
  // Runs one statement; a statement with RETURNING or a SELECT gives its rows.
  virtual std::vector<Row> query(const std::string& sql, const Params& params = {}) = 0;
  // Runs the statements in order and gives each one's rows. The first failure skips the rest
  // and throws; no parameter is sent when one of them is not clean text.
  virtual std::vector<std::vector<Row>> pipeline(const std::vector<Statement>& statements);
  // Runs several statements without parameters (schema scripts).
  virtual void script(const std::string& sql) = 0;
  // False once the connection is known to be unusable; the pool then drops it.
  virtual bool healthy() const { return true; }

  // One integer cell of the first row, or `fallback` without rows.
  std::int64_t scalar(const std::string& sql, const Params& params = {}, std::int64_t fallback = 0);
};

enum class TxKind {
  Write,  // SQLite: BEGIN IMMEDIATE (one writer at a time); PostgreSQL: READ COMMITTED
  Read,   // one consistent snapshot for every statement inside
};

// Refuses (a 400) a text parameter that is not UTF-8 or holds a NUL: both engines run this
// before a statement, so they take and refuse the same texts.
void requireCleanParams(const Params& params);

// One transaction whose BEGIN goes with its first statements and whose COMMIT with its last,
// so that a short transaction on PostgreSQL takes one or two round trips. Rolled back when it
// ends without commit().
class Transaction {
 public:
  Transaction(Connection& c, TxKind kind) : c_(c), kind_(kind) {}
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Each statement's rows, in order.
  std::vector<std::vector<Row>> run(std::vector<Statement> statements);
  // The last statements, then COMMIT, then `after` (another transaction, say) in the same round
  // trip; the rows of `statements` and of `after`, in order.
  std::vector<std::vector<Row>> commit(std::vector<Statement> statements = {},
                                       std::vector<Statement> after = {});
  bool committed() const { return committed_; }

 private:
  Connection& c_;
  TxKind kind_;
  bool begun_ = false, committed_ = false;
};

// `statements` as one transaction of `kind`: its BEGIN first, its COMMIT last.
std::vector<Statement> asTransaction(Engine engine, TxKind kind, std::vector<Statement> statements);

// Runs `body` in one transaction: committed when it returns, rolled back when it throws.
void transaction(Connection& c, TxKind kind, const std::function<void()>& body);

// Connections to one database, opened on demand and reused.
class Database {
 public:
  using Factory = std::function<std::unique_ptr<Connection>()>;
  Database(Engine engine, Factory factory);

  // A connection for the caller alone, back to the pool when the lease ends.
  class Lease {
   public:
    Lease(Database& db, std::unique_ptr<Connection> c) : db_(&db), c_(std::move(c)) {}
    Lease(Lease&&) = default;
    ~Lease();
    Connection& operator*() { return *c_; }
    Connection* operator->() { return c_.get(); }

   private:
    Database* db_;
    std::unique_ptr<Connection> c_;
  };
  Lease acquire();
  Engine engine() const { return engine_; }

 private:
  Engine engine_;
  Factory factory_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); anything else throws
// std::invalid_argument with a message for the person starting the server.
std::unique_ptr<Database> openDatabase(const std::string& url);

// SQLite connections of one file in one process that share `writers` take turns to write on it.
struct WriterTurn {
  std::timed_mutex mutex;
};
std::unique_ptr<Connection> openSqlite(const std::string& path,
                                       std::shared_ptr<WriterTurn> writers = nullptr);
std::unique_ptr<Connection> openPostgres(const std::string& url);

}  // namespace kalamo::server
