#include "data/services/sync.h"

#include <string>

#include "data/services/attachments.h"
#include "data/sync/sync_file.h"
#include "data/sync/sync_repo.h"

namespace kalamo::data {

nlohmann::ordered_json exportSync(StudyData& data) { return syncFileJson(exportSyncRecords(data)); }

MergeReport importSync(StudyData& data, const nlohmann::json& file) {
  data.needPacks();
  const SyncFile parsed =
      file.is_string() ? parseSyncFile(file.get_ref<const std::string&>()) : parseSyncFile(file);
  return data.sync->merge(parsed);
}

SyncFile exportSyncRecords(StudyData& data) {
  data.needPacks();
  return data.sync->exportAll();
}

MergeReport mergeSyncRecords(StudyData& data, const SyncFile& file) {
  data.needPacks();
  return data.sync->merge(file);
}

std::vector<SyncAttachment> unconfirmedSyncAttachments(StudyData& data) {
  const nlohmann::json doc = {
      {"format", "kalamo-sync"}, {"version", 1}, {"attachments", getUnconfirmedAttachments(data)}};
  return parseSyncFile(doc).attachments;
}

}  // namespace kalamo::data
