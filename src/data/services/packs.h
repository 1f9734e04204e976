#pragma once
// The installed packs as the packs screen lists them. Needs no open data; installing and removing
// go through the study service, which closes every database first.

#include <nlohmann/json.hpp>

#include "host/databases.h"

namespace kalamo::data {

// [{id, sizeBytes, bundled}]
nlohmann::json installedPacks(host::Databases& databases);

}  // namespace kalamo::data
