#pragma once
// The sync file of all user data: export it, and merge one in. Both raise NoPacksError in the
// empty state.

#include <nlohmann/json.hpp>
#include <vector>

#include "data/study_data.h"
#include "data/sync/merge_report.h"
#include "data/sync/sync_file.h"

namespace kalamo::data {

// The sync file as JSON.
nlohmann::ordered_json exportSync(StudyData& data);
// `file` is the sync file as JSON text or as a JSON document.
MergeReport importSync(StudyData& data, const nlohmann::json& file);

// The same as records, for the sync engine: the records to send, and a merge of those received.
SyncFile exportSyncRecords(StudyData& data);
MergeReport mergeSyncRecords(StudyData& data, const SyncFile& file);
// Live attachments whose bytes the server has not confirmed, as sync records.
std::vector<SyncAttachment> unconfirmedSyncAttachments(StudyData& data);

}  // namespace kalamo::data
