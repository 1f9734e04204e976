#include "data/db/migration_runner.h"

#include <algorithm>

namespace kalamo::data {

long long schemaVersion(DatabaseClient& db) {
  const auto row = db.get("PRAGMA user_version");
  if (!row || !row->is_object()) return 0;
  const auto it = row->find("user_version");
  if (it == row->end() || !it->is_number_integer()) return 0;
  return it->get<long long>();
}

void runMigrations(DatabaseClient& db, const std::vector<std::string>& scripts) {
  const long long known = static_cast<long long>(scripts.size());
  const auto refuseNewer = [known](long long version) {
    if (version > known)
      throw NewerDatabaseError("Banco na versão " + std::to_string(version) +
                               ", mas este app só conhece " + std::to_string(known) +
                               ". Atualize o app.");
  };
  const long long current = schemaVersion(db);
  refuseNewer(current);
  // A negative version is not one this program wrote; treat it as an empty history.
  for (long long k = std::max(current, 0LL) + 1; k <= known; ++k) {
    // Another process opening the same database may have applied this step since the version
    // was read: each step holds the write lock from BEGIN and reads the version again under it.
    db.transaction(Begin::kImmediate, [&] {
      const long long now = schemaVersion(db);
      refuseNewer(now);
      if (now >= k) return;
      db.exec(scripts[static_cast<std::size_t>(k - 1)]);
      db.exec("PRAGMA user_version = " + std::to_string(k));
    });
  }
}

}  // namespace kalamo::data
