#pragma once
// The sync file of all user data: export it, and merge one in. Neither needs a pack.

#include <nlohmann/json.hpp>

#include "data/study_data.h"
#include "data/sync/merge_report.h"

namespace kalamo::data {

// The sync file as JSON.
nlohmann::ordered_json exportSync(StudyData& data);
// {file: the sync file, summary: summarizeExport of it}, as the export button shows it.
nlohmann::ordered_json exportSyncReport(StudyData& data);
// `file` is the sync file as JSON text or as a JSON document.
MergeReport importSync(StudyData& data, const nlohmann::json& file);

}  // namespace kalamo::data
