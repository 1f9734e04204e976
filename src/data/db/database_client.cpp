/*
 * Forwards SQL to the host over one connection handle and serialises the transactions started on
 * it. Statements with parameters convert them first and then reach the host, with get built on all
 * and runCached on each. A transaction constructs a Slot, which takes the mutex, records the
 * owning thread and sends BEGIN; then the work runs, commit or rollbackQuietly follows, and the
 * Slot's destruction frees the client for the next thread. The recorded owner is what
 * inTransaction compares with the calling thread, and ChangeCounter relies on it before giving out
 * a number.
 */
#include "data/db/database_client.h"

namespace kalamo::data {

using nlohmann::json;

DatabaseClient::DatabaseClient(host::Databases& databases, host::Handle handle, Begin begin)
    : databases_(databases), handle_(handle), begin_(begin) {}

DatabaseClient::~DatabaseClient() { close(); }

std::unique_ptr<DatabaseClient> DatabaseClient::openUser(host::Databases& databases) {
  return std::make_unique<DatabaseClient>(databases, databases.open_user(), Begin::kImmediate);
}

std::unique_ptr<DatabaseClient> DatabaseClient::openPack(host::Databases& databases,
                                                         const std::string& id) {
  // No Begin is passed, so transactions on a pack default to deferred.
  return std::make_unique<DatabaseClient>(databases, databases.open_pack(id));
}

void DatabaseClient::exec(const std::string& sql) { databases_.exec(handle_, sql); }

RunResult DatabaseClient::run(const std::string& sql, const Params& params) {
  json ipc = params.toIpc();  // refusals happen before the host sees anything
  return RunResult{databases_.run(handle_, sql, ipc)};
}

void DatabaseClient::runCached(const std::string& sql, const Params& params) {
  // The callback discards whatever arrives, and the number of changed rows is not reported; a
  // caller that needs the count uses run.
  each(sql, params, [](const host::Row&) {});
}

json DatabaseClient::all(const std::string& sql, const Params& params) {
  json ipc = params.toIpc();
  return databases_.all(handle_, sql, ipc);
}

void DatabaseClient::each(const std::string& sql, const Params& params, const host::RowFn& on_row) {
  json ipc = params.toIpc();
  databases_.each(handle_, sql, ipc, on_row);
}

std::optional<json> DatabaseClient::get(const std::string& sql, const Params& params) {
  // The whole result is fetched before the first row is picked, so a query that can match many
  // rows should limit itself.
  json rows = all(sql, params);
  if (!rows.is_array() || rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// Commits made through this same connection leave the value unchanged, which is why ChangeCounter
// updates its own copy by hand after a write.
std::int64_t DatabaseClient::dataVersion() { return databases_.data_version(handle_); }

void DatabaseClient::close() noexcept {
  if (closed_) return;
  // Set before the host call, so the destructor does not close the handle again after an explicit
  // close.
  closed_ = true;
  databases_.close(handle_);
}

DatabaseClient::Slot::Slot(DatabaseClient& client, Begin begin) : client_(client) {
  // Checked before locking: std::mutex is not recursive, so a thread that already owns the
  // transaction must never reach the lock below.
  if (client.inTransaction()) throw NestedTransactionError();
  lock_ = std::unique_lock(client.transactionMutex_);
  // Written only while the mutex is held, so one transaction cannot overwrite the owner recorded
  // by another.
  client.transactionOwner_.store(std::this_thread::get_id());
  try {
    client.exec(begin == Begin::kImmediate ? "BEGIN IMMEDIATE" : "BEGIN");
  } catch (...) {
    // A constructor that throws gets no destructor call, so the owner has to be cleared here.
    // Otherwise this thread would appear to be inside a transaction, and its next attempt would be
    // refused as nested.
    client.transactionOwner_.store(std::thread::id{});
    throw;  // the lock is released with the half-built slot
  }
}

// The destructor's body runs before lock_ is destroyed, so the owner is cleared while the mutex is
// still held. Clearing it after the unlock could erase the id of the thread that had just taken
// the slot.
DatabaseClient::Slot::~Slot() { client_.transactionOwner_.store(std::thread::id{}); }

// Called inside the try block of transaction, so a COMMIT that fails is followed by a ROLLBACK
// while the slot is still held.
void DatabaseClient::commit() { exec("COMMIT"); }

// SQLite may already have ended the transaction by itself after some errors, in which case
// ROLLBACK fails too. That second failure is swallowed so that transaction can rethrow the first
// one.
void DatabaseClient::rollbackQuietly() noexcept {
  try {
    exec("ROLLBACK");
  } catch (...) {
    // The error that made us roll back is the one worth reporting.
  }
}

}  // namespace kalamo::data
