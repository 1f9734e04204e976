/*
 * Keeps open SQLite connections behind numbered handles. open_user and open_pack register a new
 * connection, and the commands look theirs up and forward to it. The map's lock covers just the
 * map operation, while a shared pointer carries the connection through the command, so a long
 * query does not block work on other handles.
 */
#include "host/databases.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <unordered_map>

#include "host/connection.h"
#include "host/data_dir.h"
#include "host/pack_id.h"
#include "host/pack_store.h"

namespace kalamo::host {

struct Databases::Impl {
  std::shared_mutex lock;  // guards `connections`, held only for one map operation
  std::unordered_map<Handle, std::shared_ptr<Connection>> connections;
  std::atomic<Handle> last_handle{0};

  Handle add(std::shared_ptr<Connection> connection) {
    // The first handle is 1, and closing does not give a number back, so a stale handle finds
    // nothing instead of a newer connection.
    const Handle handle = last_handle.fetch_add(1) + 1;
    std::unique_lock guard(lock);
    connections.emplace(handle, std::move(connection));
    return handle;
  }

  // A reference that keeps the connection alive for one command, even if it is closed meanwhile.
  std::shared_ptr<Connection> find(Handle handle) {
    {
      std::shared_lock guard(lock);
      if (auto it = connections.find(handle); it != connections.end()) return it->second;
    }
    throw HostError("Conexão " + std::to_string(handle) + " não existe (ou já foi fechada)");
  }
};

Databases::Databases() : impl_(std::make_unique<Impl>()) {}
Databases::~Databases() = default;

Handle Databases::open_user() {
  const std::filesystem::path dir = resolve_data_dir();
  std::error_code ec;
  // SQLite creates a missing database file but not its folder. A folder that already exists leaves
  // ec clear.
  std::filesystem::create_directories(dir, ec);
  if (ec) throw HostError(ec.message());
  return impl_->add(Connection::open(dir / "user.db", OpenMode::kUserDatabase));
}

Handle Databases::open_pack(const std::string& id) {
  // The id is then matched against the scanned packs, never joined into a path.
  check_pack_id(id);
  for (const PackFile& pack : scan_packs(resolve_data_dir()))
    if (pack.id == id) return impl_->add(Connection::open(pack.path, OpenMode::kPack));
  throw HostError("Pacote não encontrado: " + id);
}

void Databases::exec(Handle handle, const std::string& sql) { impl_->find(handle)->exec(sql); }

std::uint64_t Databases::run(Handle handle, const std::string& sql, const nlohmann::json& params) {
  return impl_->find(handle)->run(sql, params);
}

nlohmann::json Databases::all(Handle handle, const std::string& sql, const nlohmann::json& params) {
  return impl_->find(handle)->all(sql, params);
}

void Databases::each(Handle handle, const std::string& sql, const nlohmann::json& params,
                     const RowFn& on_row) {
  impl_->find(handle)->each(sql, params, on_row);
}
std::int64_t Databases::data_version(Handle handle) { return impl_->find(handle)->data_version(); }

// An unknown or already closed handle is ignored. If a command is still running, its own reference
// delays the real close until it ends.
void Databases::close(Handle handle) noexcept {
  std::shared_ptr<Connection> closing;  // released after the lock, so SQLite closes outside it
  std::unique_lock guard(impl_->lock);
  if (auto it = impl_->connections.find(handle); it != impl_->connections.end()) {
    closing = std::move(it->second);
    impl_->connections.erase(it);
  }
  guard.unlock();
}

}  // namespace kalamo::host
