#include "host/connection.h"

#include <chrono>
#include <thread>

#include "host/data_dir.h"
#include "host/databases.h"
#include "host/sqlite_values.h"
#include "host/utf8.h"

namespace kalamo::host {
namespace {

using nlohmann::json;

struct StmtDeleter {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Compiles the first statement of `sql`; `rest` receives the text after it.
int prepare(sqlite3* db, std::string_view sql, sqlite3_stmt** stmt, std::string_view& rest) {
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), stmt, &tail);
  const std::size_t used = tail ? static_cast<std::size_t>(tail - sql.data()) : sql.size();
  rest = sql.substr(used);
  return rc;
}

// True when `sql` holds anything but white space, comments and empty statements.
bool holds_statement(sqlite3* db, std::string_view sql) {
  while (!sql.empty()) {
    sqlite3_stmt* stmt = nullptr;
    std::string_view rest;
    if (prepare(db, sql, &stmt, rest) != SQLITE_OK || stmt) {
      sqlite3_finalize(stmt);
      return true;
    }
    if (rest.size() == sql.size()) return false;
    sql = rest;
  }
  return false;
}

}  // namespace

std::shared_ptr<Connection> Connection::open(const std::filesystem::path& file, OpenMode mode) {
  const int flags = SQLITE_OPEN_NOMUTEX |
                    (mode == OpenMode::kUserDatabase ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                     : SQLITE_OPEN_READONLY);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw HostError("Não foi possível abrir " + display_path(file) + ": " + message);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  std::shared_ptr<Connection> connection(new Connection(db));
  if (mode == OpenMode::kUserDatabase) connection->enter_wal();
  return connection;
}

void Connection::enter_wal() {
  // A process that opens the database while another switches it to the write-ahead log, or
  // removes the log as it closes the last connection, can get SQLITE_BUSY from its first
  // statement without the busy handler being asked. That statement is tried again until the busy
  // timeout has passed; once it has run, this connection holds the log open.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    const int rc =
        sqlite3_exec(db_.get(), "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr,
                     nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) fail();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Connection::fail() const { throw HostError(sqlite3_errmsg(db_.get())); }

void Connection::exec(std::string_view sql) {
  std::lock_guard lock(mutex_);
  exec_locked(sql);
}

void Connection::exec_locked(std::string_view sql) {
  while (!sql.empty()) {
    sqlite3_stmt* raw = nullptr;
    std::string_view rest;
    if (prepare(db_.get(), sql, &raw, rest) != SQLITE_OK) fail();
    StmtPtr stmt(raw);
    if (stmt) {
      const int rc = sqlite3_step(stmt.get());
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail();
    }
    if (rest.size() == sql.size()) break;
    sql = rest;
  }
}

sqlite3_stmt* Connection::prepare_single(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  std::string_view rest;
  if (prepare(db_.get(), sql, &raw, rest) != SQLITE_OK) fail();
  StmtPtr stmt(raw);
  if (holds_statement(db_.get(), rest)) throw HostError("Multiple statements provided");
  return stmt.release();
}

Connection::~Connection() { sqlite3_finalize(data_version_); }

std::int64_t Connection::data_version() {
  std::lock_guard lock(mutex_);
  if (!data_version_) data_version_ = prepare_single("PRAGMA data_version");
  const int rc = sqlite3_step(data_version_);
  const std::int64_t version = rc == SQLITE_ROW ? sqlite3_column_int64(data_version_, 0) : 0;
  sqlite3_reset(data_version_);
  if (rc != SQLITE_ROW) fail();
  return version;
}

std::uint64_t Connection::run(std::string_view sql, const json& params) {
  const std::vector<SqlValue> values = to_sql_values(params);
  std::lock_guard lock(mutex_);
  StmtPtr stmt(prepare_single(sql));
  if (!stmt) {
    check_parameter_count(values.size(), 0);
    return 0;
  }
  bind_values(db_.get(), stmt.get(), values);
  const int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_DONE) return static_cast<std::uint64_t>(sqlite3_changes64(db_.get()));
  if (rc == SQLITE_ROW) throw HostError("Execute returned results - did you mean to call query?");
  fail();
}

void Connection::step_rows(std::string_view sql, const json& params,
                           const std::function<void(sqlite3_stmt*)>& on_row) {
  const std::vector<SqlValue> values = to_sql_values(params);
  std::lock_guard lock(mutex_);
  StatementCache::Slot slot = cache_.take(sql);
  if (slot.empty()) {
    sqlite3_stmt* stmt = prepare_single(sql);
    if (!stmt) {
      check_parameter_count(values.size(), 0);
      return;
    }
    slot.push_back({std::string(sql), stmt});
  }
  sqlite3_stmt* stmt = slot.front().stmt;
  // Whatever happens below, the statement goes back to the cache reset and unbound.
  struct Return {
    StatementCache& cache;
    StatementCache::Slot& slot;
    ~Return() {
      sqlite3_reset(slot.front().stmt);
      sqlite3_clear_bindings(slot.front().stmt);
      cache.put(std::move(slot));
    }
  } give_back{cache_, slot};

  bind_values(db_.get(), stmt, values);
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail();
    on_row(stmt);
  }
}

json Connection::all(std::string_view sql, const json& params) {
  json rows = json::array();
  // Column names are read at the first row: a cached statement that SQLite recompiled after a
  // schema change (a new column, say) only reports its new columns once it has stepped.
  std::vector<std::string> names;
  step_rows(sql, params, [&](sqlite3_stmt* stmt) {
    const int columns = sqlite3_column_count(stmt);
    if (names.empty()) {
      names.reserve(static_cast<std::size_t>(columns));
      for (int i = 0; i < columns; ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        names.push_back(to_valid_utf8(name ? name : ""));
      }
    }
    json row = json::object();
    auto& object = row.get_ref<json::object_t&>();
    // Same-named columns: the later one wins.
    for (int i = 0; i < columns; ++i)
      object[names[static_cast<std::size_t>(i)]] = column_to_json(stmt, i);
    rows.push_back(std::move(row));
  });
  return rows;
}

void Connection::each(std::string_view sql, const json& params, const RowFn& on_row) {
  step_rows(sql, params, [&](sqlite3_stmt* stmt) { on_row(Row(stmt)); });
}

}  // namespace kalamo::host
