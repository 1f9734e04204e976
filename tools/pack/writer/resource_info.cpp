/*
 * Creates the resource table and fills it through one reused insert, inside the transaction the
 * PackDatabase already holds open. The common rows come first, then the extra ones in their given
 * order.
 */
#include "pack/writer/resource_info.h"

#include <set>
#include <stdexcept>

#include "pack/writer/pack_database.h"

namespace kalamo::pack {

void writeResourceTable(PackDatabase& db, const std::string& kind, const ResourceInfo& info) {
  db.exec("CREATE TABLE resource (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
  std::vector<std::pair<std::string, std::string>> rows = {
      {"kind", kind},
      {"id", info.id},
      {"name", info.name},
      {"license", info.source.license},
      {"attribution", info.source.attribution},
      {"source_url", info.source.sourceUrl},
  };
  rows.insert(rows.end(), info.extra.begin(), info.extra.end());
  std::set<std::string> seen;
  auto insert = db.prepare("INSERT INTO resource (key, value) VALUES (?1, ?2)");
  for (const auto& [key, value] : rows) {
    // An extra key of "id" throws here, because the fixed rows were already seen.
    if (!seen.insert(key).second)
      throw std::invalid_argument("Chave repetida na tabela resource: " + key);
    insert.run(key, value);
  }
}

}  // namespace kalamo::pack
