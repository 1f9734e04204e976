#pragma once
// Shared fixtures of the data-layer tests: a fresh, migrated user database in a temporary data
// directory opened through the real host registry, a settable clock and predictable ids.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "data/clock.h"
#include "data/db/database_client.h"
#include "data/db/migration_runner.h"
#include "data/ids.h"
#include "host/databases.h"
#include "support/temp_dir.h"

namespace kalamo::testing {

// A user.db in its own data directory (KALAMO_DATA_DIR points there while the object lives).
class UserDb {
 public:
  // With `migrate` false the database is left at version 0.
  explicit UserDb(bool migrate = true) {
    client_ = data::DatabaseClient::openUser(databases_);
    if (migrate) data::runMigrations(*client_);
  }

  data::DatabaseClient& client() { return *client_; }
  host::Databases& databases() { return databases_; }
  const std::filesystem::path& dataDir() const { return dir_.path(); }
  std::filesystem::path file() const { return dir_.path() / "user.db"; }

  // A second, independent connection to the same file (closed with its client).
  std::unique_ptr<data::DatabaseClient> openAnother() {
    return data::DatabaseClient::openUser(databases_);
  }

  // Closes the client and opens the file again, without migrating.
  void reopen() {
    client_.reset();
    client_ = data::DatabaseClient::openUser(databases_);
  }

 private:
  TempDir dir_;
  ScopedEnv env_{"KALAMO_DATA_DIR", dir_.path().string()};
  host::Databases databases_;
  std::unique_ptr<data::DatabaseClient> client_;
};

// Sets the process time zone (TZ) for the lifetime of the object. POSIX rules such as "<-03>3"
// need no time-zone database on the machine.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& tz) : env_(std::make_unique<ScopedEnv>("TZ", tz)) {
    ::tzset();
  }
  ~ScopedTimeZone() {
    env_.reset();
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::unique_ptr<ScopedEnv> env_;
};

// A clock that stands still until moved.
class ManualClock {
 public:
  explicit ManualClock(std::int64_t start = 1'700'000'000'000)
      : now_(std::make_shared<std::int64_t>(start)) {}
  data::Clock clock() const {
    return [now = now_] { return *now; };
  }
  std::int64_t now() const { return *now_; }
  void set(std::int64_t ms) { *now_ = ms; }
  void advance(std::int64_t ms) { *now_ += ms; }

 private:
  std::shared_ptr<std::int64_t> now_;
};

// Ids "<prefix>-1", "<prefix>-2", ... in order of drawing.
inline data::IdGenerator sequentialIds(std::string prefix = "id") {
  auto counter = std::make_shared<int>(0);
  return
      [prefix = std::move(prefix), counter] { return prefix + "-" + std::to_string(++*counter); };
}

}  // namespace kalamo::testing
