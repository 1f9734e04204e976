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
  const long long current = schemaVersion(db);
  const long long known = static_cast<long long>(scripts.size());
  if (current > known)
    throw NewerDatabaseError("Banco na versão " + std::to_string(current) +
                             ", mas este app só conhece " + std::to_string(known) +
                             ". Atualize o app.");
  // A negative version is not one this program wrote; treat it as an empty history.
  for (long long k = std::max(current, 0LL) + 1; k <= known; ++k) {
    db.transaction([&] {
      db.exec(scripts[static_cast<std::size_t>(k - 1)]);
      db.exec("PRAGMA user_version = " + std::to_string(k));
    });
  }
}

}  // namespace kalamo::data
