// The SQLite engine: one file in write-ahead-log mode; writers take the lock at BEGIN IMMEDIATE
// and wait up to the busy timeout for each other. The writers of one process take turns on a
// mutex before they ask for the file's lock: SQLite's busy handler sleeps in growing steps and
// leaves the lock idle meanwhile, which under many writers costs far more than the writes.

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "server/sql.h"

namespace kalamo::server {
namespace {

constexpr int kBusyTimeoutMs = 15000;

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(const std::string& path, std::shared_ptr<WriterTurn> writers)
      : writers_(std::move(writers)) {
    // SQLite's memory statistics take one lock of the whole process on every allocation, which
    // the request threads would queue on. Refused (and harmless) once SQLite is in use.
    static std::once_flag noStatistics;
    std::call_once(noStatistics, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw SqlError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
  }
  ~SqliteConnection() override {
    for (auto& [sql, prepared] : statements_) sqlite3_finalize(prepared.stmt);
    sqlite3_close(db_);
    if (turn_) writers_->mutex.unlock();
  }

  Engine engine() const override { return Engine::Sqlite; }

  std::vector<Row> query(const std::string& sql, const Params& params) override {
    requireCleanParams(params);
    const Prepared& prepared = prepare(sql);
    sqlite3_stmt* stmt = prepared.stmt;
    if (prepared.writes) takeTurn();
    const TurnCheck check{*this};
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size() && i + 1 < prepared.index.size(); ++i)
      if (const int index = prepared.index[i + 1]) bind(stmt, index, params[i]);
    std::vector<Row> rows;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        throw SqlError(message);
      }
      Row row;
      const int n = sqlite3_column_count(stmt);
      row.reserve(n);
      for (int c = 0; c < n; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          row.emplace_back();
          continue;
        }
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
        row.emplace_back(std::string(data ? data : "", sqlite3_column_bytes(stmt, c)));
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
  }

  void script(const std::string& sql) override {
    if (sql.starts_with(kBeginWrite)) takeTurn();
    const TurnCheck check{*this};
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw SqlError(message);
    }
  }

 private:
  // A prepared statement and, for each number N, the index SQLite gave "$N" (0: not used).
  // "$N" is a named parameter to SQLite, numbered in order of appearance, and looking a name
  // up is a linear search: done once here, not once per parameter of every call.
  struct Prepared {
    sqlite3_stmt* stmt = nullptr;
    std::vector<int> index;
    bool writes = false;  // changes the file or opens a write transaction
  };

  static constexpr std::string_view kBeginWrite = "BEGIN IMMEDIATE";

  // Before a statement that writes: waits for this process's other writers, as long as SQLite
  // would wait for the file's lock.
  void takeTurn() {
    if (turn_ || !writers_) return;
    if (!writers_->mutex.try_lock_for(std::chrono::milliseconds(kBusyTimeoutMs)))
      throw SqlError("database is locked");
    turn_ = true;
  }
  // After each statement: the turn ends with the transaction.
  void endTurn() {
    if (turn_ && sqlite3_get_autocommit(db_)) {
      turn_ = false;
      writers_->mutex.unlock();
    }
  }
  struct TurnCheck {
    SqliteConnection& c;
    ~TurnCheck() { c.endTurn(); }
  };

  // Statements are kept per connection: the same few SQL texts run over and over.
  const Prepared& prepare(const std::string& sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK)
      throw SqlError(sqlite3_errmsg(db_));
    if (statements_.size() > 64) {
      for (auto& [text, old] : statements_) sqlite3_finalize(old.stmt);
      statements_.clear();
    }
    Prepared prepared{
        stmt, {}, !sqlite3_stmt_readonly(stmt) || std::string_view(sql).starts_with(kBeginWrite)};
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
      const char* name = sqlite3_bind_parameter_name(stmt, i);
      if (!name || name[0] != '$') continue;
      const auto n = static_cast<std::size_t>(std::strtoul(name + 1, nullptr, 10));
      if (n == 0) continue;
      if (prepared.index.size() <= n) prepared.index.resize(n + 1, 0);
      prepared.index[n] = i;
    }
    return statements_.emplace(sql, std::move(prepared)).first->second;
  }

  void bind(sqlite3_stmt* stmt, int index, const Param& p) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(p)) {
      rc = sqlite3_bind_null(stmt, index);
    } else if (const auto* i = std::get_if<std::int64_t>(&p)) {
      rc = sqlite3_bind_int64(stmt, index, *i);
    } else if (const auto* s = std::get_if<std::string>(&p)) {
      rc = sqlite3_bind_text64(stmt, index, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
    } else {
      const auto& b = std::get<Bytes>(p).data;
      rc = sqlite3_bind_blob64(stmt, index, b.data(), b.size(), SQLITE_STATIC);
    }
    if (rc != SQLITE_OK) throw SqlError(sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  std::map<std::string, Prepared> statements_;
  std::shared_ptr<WriterTurn> writers_;
  bool turn_ = false;  // this connection holds the writers' turn
};

}  // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path,
                                       std::shared_ptr<WriterTurn> writers) {
  return std::make_unique<SqliteConnection>(path, std::move(writers));
}

}  // namespace kalamo::server
