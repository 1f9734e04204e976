#pragma once
// The sync file of all user data: export it, and merge one in. Both raise NoPacksError in the
// empty state.

#include <nlohmann/json.hpp>

#include "data/study_data.h"
#include "data/sync/merge_report.h"

namespace kalamo::data {

// The sync file as JSON; records the change number it was read at (see importSync).
nlohmann::ordered_json exportSync(StudyData& data);
// `file` is the sync file as JSON text or as a JSON document. A replaced note this device had
// changed after its last exportSync counts as a conflict.
MergeReport importSync(StudyData& data, const nlohmann::json& file);

}  // namespace kalamo::data
