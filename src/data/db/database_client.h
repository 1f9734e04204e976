#pragma once
// One client per open database: the six operations every repository and pack reader uses
// (exec, run, all, get, transaction, close) over a host connection handle.
//
// Calls are synchronous. Transactions on one client run strictly one after another: a client
// mutex is held from BEGIN to COMMIT/ROLLBACK, so a second thread starting a transaction waits
// for the first to finish. Plain statements never wait: one issued while a transaction is open
// on the same client runs inside it. Starting a transaction from inside the work of another on
// the same client is refused (it could never start) instead of deadlocking.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "data/db/change_counter.h"
#include "data/db/ipc_params.h"
#include "host/databases.h"

namespace kalamo::data {

// Raised when work inside a transaction tries to open another one on the same client.
class NestedTransactionError : public std::logic_error {
 public:
  NestedTransactionError()
      : std::logic_error(
            "Transação aninhada no mesmo banco de dados: a transação interna nunca poderia "
            "começar") {}
};

struct RunResult {
  std::uint64_t changes = 0;
};

// How a transaction starts. A deferred one takes the write lock at its first write; an immediate
// one takes it at BEGIN (waiting out the busy timeout), so what it reads cannot be changed by
// another connection before it writes.
enum class Begin { kDeferred, kImmediate };

class DatabaseClient {
 public:
  // Takes ownership of `handle`; the registry must outlive the client. `transaction` starts the
  // way `begin` says.
  DatabaseClient(host::Databases& databases, host::Handle handle, Begin begin = Begin::kDeferred);
  // Closes the handle if close() was not called.
  ~DatabaseClient();
  DatabaseClient(const DatabaseClient&) = delete;
  DatabaseClient& operator=(const DatabaseClient&) = delete;

  // The user database (open_user) or an installed pack (open_pack); host failures pass through.
  // Every transaction on the user database writes, and another process (kalamo beside the
  // window) may write between a deferred transaction's first read and its first write, which
  // SQLite refuses at once instead of waiting; so user-database transactions start immediate.
  static std::unique_ptr<DatabaseClient> openUser(host::Databases& databases);
  static std::unique_ptr<DatabaseClient> openPack(host::Databases& databases,
                                                  const std::string& id);

  host::Handle handle() const { return handle_; }

  // A batch of statements; rows are ignored.
  void exec(const std::string& sql);
  // One statement that returns no rows.
  RunResult run(const std::string& sql, const Params& params = {});
  // One statement that returns no rows, run through the connection's statement cache (the
  // host's `all`) instead of being compiled again: for a write repeated many times in a row,
  // such as the upserts of a sync merge.
  void runCached(const std::string& sql, const Params& params);
  // Every row, as JSON objects keyed by column name.
  nlohmann::json all(const std::string& sql, const Params& params = {});
  // Every row handed to `on_row` as it is read, typed by the caller (host/row.h): the reads of
  // many rows, which need no JSON object per row. `on_row` must not use this client.
  void each(const std::string& sql, const Params& params, const host::RowFn& on_row);
  // The first row, or nothing.
  std::optional<nlohmann::json> get(const std::string& sql, const Params& params = {});

  // Runs `work` between BEGIN and COMMIT and returns its result. When work or the COMMIT fails,
  // ROLLBACK is sent and the first error is rethrown (a failing ROLLBACK never hides it).
  template <class Work>
  std::invoke_result_t<Work&> transaction(Work&& work) {
    return transaction(begin_, std::forward<Work>(work));
  }
  // The same, starting the way `begin` says.
  template <class Work>
  std::invoke_result_t<Work&> transaction(Begin begin, Work&& work);

  // True while the calling thread runs the work of a transaction of this client.
  bool inTransaction() const { return transactionOwner_.load() == std::this_thread::get_id(); }
  // SQLite's data_version of the connection: it moves when another connection has committed.
  std::int64_t dataVersion();
  // The change numbers of the user database (change_counter.h), one per client.
  ChangeCounter& changes() { return changes_; }

  // Closes the handle; later calls fail with the host's unknown-handle text.
  void close() noexcept;

 private:
  // Holds the transaction slot from BEGIN until destruction.
  class Slot {
   public:
    Slot(DatabaseClient& client, Begin begin);
    ~Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

   private:
    DatabaseClient& client_;
    std::unique_lock<std::mutex> lock_;
  };

  void commit();
  void rollbackQuietly() noexcept;

  host::Databases& databases_;
  host::Handle handle_;
  Begin begin_;
  bool closed_ = false;
  std::mutex transactionMutex_;
  std::atomic<std::thread::id> transactionOwner_{};
  ChangeCounter changes_{*this};
};

template <class Work>
std::invoke_result_t<Work&> DatabaseClient::transaction(Begin begin, Work&& work) {
  using Result = std::invoke_result_t<Work&>;
  Slot slot(*this, begin);  // waits for the previous transaction, then BEGIN
  try {
    if constexpr (std::is_void_v<Result>) {
      work();
      commit();
    } else {
      Result result = work();
      commit();
      return result;
    }
  } catch (...) {
    rollbackQuietly();
    throw;
  }
}

}  // namespace kalamo::data
