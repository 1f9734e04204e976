#pragma once
// The registry of open SQLite connections behind the database commands. Handles start at 1 and
// are never reused in a run. Every member is safe to call from any thread: map operations take
// the registry's reader-writer lock, and each command holds its connection's own mutex for its
// whole duration, so commands on one handle run one at a time and different handles run in
// parallel. Failures throw HostError carrying the exact text shown to the user.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "host/row.h"

namespace kalamo::host {

using Handle = std::uint32_t;

// A host failure: its what() is the plain text the interface shows as it is.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Databases {
 public:
  Databases();
  ~Databases();
  Databases(const Databases&) = delete;
  Databases& operator=(const Databases&) = delete;

  // user.db in the data directory (created with its folder when missing), WAL mode.
  Handle open_user();
  // The installed pack `id` (packs/ hides packs-private/), read-only.
  Handle open_pack(const std::string& id);

  void exec(Handle handle, const std::string& sql);
  // Returns the number of rows changed; `params` is a JSON array bound by position.
  std::uint64_t run(Handle handle, const std::string& sql, const nlohmann::json& params);
  // Returns a JSON array of row objects (keys in ascending byte order).
  nlohmann::json all(Handle handle, const std::string& sql, const nlohmann::json& params);
  // The same rows handed to `on_row` one at a time (see host/row.h).
  void each(Handle handle, const std::string& sql, const nlohmann::json& params,
            const RowFn& on_row);
  // SQLite's data_version of the connection (Connection::data_version).
  std::int64_t data_version(Handle handle);
  // Closing an unknown or already closed handle succeeds.
  void close(Handle handle) noexcept;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kalamo::host
