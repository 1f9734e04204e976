#pragma once
// The installed packs as the packs screen lists them, and the packs the account uses. Listing
// needs no open data; installing and removing go through the study service, which closes every
// database first.
//
// The account's pack list is the synced preference "packs": the ids, sorted and joined by
// commas. Each device adds the packs it installs and drops the ones it removes, so that a new
// device, once it has the account's data (by sync or by a sync file), can offer what its other
// devices read.

#include <nlohmann/json.hpp>
#include <string>

#include "data/study_data.h"
#include "host/databases.h"

namespace kalamo::data {

// [{id, sizeBytes, bundled}]
nlohmann::json installedPacks(host::Databases& databases);

// Adds this device's installed packs that do not ship with the program to the account's list
// (written only when it grows), then answers {"missing": [the ids of the list not installed
// here, in list order]}. `installed` is installedPacks().
nlohmann::json accountPacks(StudyData& data, const nlohmann::json& installed);

// Adds `id` to the account's list, or drops it, after this device installed / removed it.
void recordPack(StudyData& data, const std::string& id, bool installed);

}  // namespace kalamo::data
