#pragma once
// Brings a user database to the schema version this program knows, one transaction per step.

#include <stdexcept>
#include <string>
#include <vector>

#include "data/db/database_client.h"
#include "data/db/migrations.h"

namespace kalamo::data {

// The database was written by a newer program; nothing was changed in it.
class NewerDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads PRAGMA user_version (v) and applies scripts v+1..n, each with its version bump in one
// immediate transaction that reads the version again and skips the step when another process
// has applied it meanwhile. A database at a version above n is refused with "Banco na versão {v},
// mas este app só conhece {n}. Atualize o app." A failing step is rolled back whole and its error
// raised; earlier steps stay applied.
void runMigrations(DatabaseClient& db, const std::vector<std::string>& scripts = userMigrations());

// The schema version of the database (PRAGMA user_version).
long long schemaVersion(DatabaseClient& db);

}  // namespace kalamo::data
