#include "data/services/sync.h"

#include <string>

#include "data/sync/sync_file.h"
#include "data/sync/sync_repo.h"

namespace kalamo::data {

nlohmann::ordered_json exportSync(StudyData& data) {
  data.needUserData();
  return syncFileJson(data.sync->exportAll());
}

nlohmann::ordered_json exportSyncReport(StudyData& data) {
  data.needUserData();
  const SyncFile file = data.sync->exportAll();
  return {{"file", syncFileJson(file)}, {"summary", summarizeExport(file)}};
}

MergeReport importSync(StudyData& data, const nlohmann::json& file) {
  data.needUserData();
  const SyncFile parsed =
      file.is_string() ? parseSyncFile(file.get_ref<const std::string&>()) : parseSyncFile(file);
  return data.sync->merge(parsed);
}

}  // namespace kalamo::data
