#pragma once
// One SQLite connection of the database bridge with its own lock and statement cache. Every
// command holds the lock for its whole run, so a connection is used by one thread at a time
// (it is opened without SQLite's own mutex). Failures throw HostError with the text the user
// sees.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/row.h"
#include "host/statement_cache.h"

namespace kalamo::host {

enum class OpenMode {
  kUserDatabase,  // read-write, created when missing, write-ahead log
  kPack,          // read-only
};

class Connection {
 public:
  static constexpr int kBusyTimeoutMs = 5000;
  static constexpr std::size_t kStatementCacheSize = 16;

  // Opens `file` with the settings of `mode`. Fails with "Não foi possível abrir {path}: {msg}",
  // or with SQLite's message alone when the user database's pragmas fail.
  static std::shared_ptr<Connection> open(const std::filesystem::path& file, OpenMode mode);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs every statement of `sql` in turn, stepping each once; stops at the first failure.
  void exec(std::string_view sql);
  // One statement that returns no rows; the result is SQLite's count of changed rows.
  std::uint64_t run(std::string_view sql, const nlohmann::json& params);
  // One statement; its rows as JSON objects keyed by column name. Uses the statement cache.
  nlohmann::json all(std::string_view sql, const nlohmann::json& params);
  // The same statement, handing each row to `on_row` as it is stepped instead of collecting
  // JSON objects: for readers that turn rows straight into their own records or text.
  void each(std::string_view sql, const nlohmann::json& params, const RowFn& on_row);
  // SQLite's data_version: it changes when another connection to the file (in this process or
  // another) has committed since the last call, never for this connection's own commits.
  std::int64_t data_version();

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  explicit Connection(sqlite3* db) : db_(db), cache_(kStatementCacheSize) {}
  void exec_locked(std::string_view sql);
  // Puts the user database in write-ahead-log mode, waiting out another process's close.
  void enter_wal();
  // Compiles the single statement of `sql` (null for text without a statement); fails with
  // "Multiple statements provided" when more statements follow.
  sqlite3_stmt* prepare_single(std::string_view sql);
  // Binds `params` to the cached statement of `sql` and calls `on_row` at every row.
  void step_rows(std::string_view sql, const nlohmann::json& params,
                 const std::function<void(sqlite3_stmt*)>& on_row);
  [[noreturn]] void fail() const;

  std::mutex mutex_;
  std::unique_ptr<sqlite3, Closer> db_;  // declared before the cache: closed after its statements
  StatementCache cache_;
  sqlite3_stmt* data_version_ = nullptr;  // compiled at the first data_version(), kept
};

}  // namespace kalamo::host
