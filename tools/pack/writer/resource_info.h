#pragma once
// The `resource` table that identifies a lexicon, devotional, hymnal or book pack: one key/value
// row per field (kind, id, name, license, attribution, source_url) plus the kind's own keys.

#include <string>
#include <utility>
#include <vector>

#include "pack/writer/source_info.h"

namespace kalamo::pack {

class PackDatabase;

struct ResourceInfo {
  std::string id;
  std::string name;
  SourceInfo source;
  // Kind-specific keys in writing order, e.g. {"author", "C. H. Spurgeon"}, {"languages", "en"}.
  std::vector<std::pair<std::string, std::string>> extra;
};

// Creates the `resource` table and fills it; `kind` is lexicon, devotional, hymnal or book.
void writeResourceTable(PackDatabase& db, const std::string& kind, const ResourceInfo& info);

}  // namespace kalamo::pack
