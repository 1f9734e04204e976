#pragma once
// The sync file of all user data: export it, and merge one in. Neither needs a pack.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "data/study_data.h"
#include "data/sync/merge_report.h"
#include "data/sync/sync_file.h"
#include "data/sync/sync_repo.h"
#include "data/written_json.h"

namespace kalamo::data {

// The sync file, written as its text row by row; records the change number it was read at (see
// importSync).
WrittenJson exportSync(StudyData& data);
// {file: the sync file, summary: summarizeExport of it}, as the export button shows it; records
// the change number as exportSync does.
WrittenJson exportSyncReport(StudyData& data);
// `file` is the sync file as JSON text or as a JSON document. A replaced note this device had
// changed after its last export counts as a conflict.
MergeReport importSync(StudyData& data, const nlohmann::json& file);

// The same as records, for the sync engine: the records changed after a change number (with the
// counter they were read at), and a merge of those received.
LocalChanges exportSyncChanges(StudyData& data, std::int64_t after);
MergeReport mergeSyncRecords(StudyData& data, const SyncFile& file, const MergeOptions& options);
// Live attachments whose bytes the server has not confirmed, as sync records.
std::vector<SyncAttachment> unconfirmedSyncAttachments(StudyData& data);

}  // namespace kalamo::data
