/*
 * Reshapes the rows of the host's list_packs command for the page; a row without one of the three
 * keys read here throws.
 */
#include "data/services/packs.h"

#include "host/commands.h"

namespace kalamo::data {

using nlohmann::json;

json installedPacks(host::Databases& databases) {
  json out = json::array();
  for (const json& pack : host::commands::list_packs(databases, json::object()))
    out.push_back({{"id", pack.at("id")},
                   {"sizeBytes", pack.at("size_bytes")},
                   {"bundled", pack.at("bundled")}});
  return out;
}

}  // namespace kalamo::data
