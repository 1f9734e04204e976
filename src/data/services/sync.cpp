/*
 * Passes sync work on to the sync repository, with a user-data check before file exports and
 * imports. Both exports store the change number they reached, and a later import reads it back to
 * tell conflicts from plain updates.
 */
#include "data/services/sync.h"

#include <string>

#include "data/services/attachments.h"
#include "data/sync/sync_file.h"
#include "data/sync/sync_repo.h"
#include "data/sync/sync_writer.h"

namespace kalamo::data {

WrittenJson exportSync(StudyData& data) {
  data.needUserData();
  WrittenJson out;
  const WrittenExport written = data.sync->writeAll(out.text);
  // Stored only after writeAll returns, so a throw leaves the earlier number standing.
  data.sync->noteFileExport(written.upTo);
  return out;
}

WrittenJson exportSyncReport(StudyData& data) {
  data.needUserData();
  // The report is built as text around the file; the summary has to follow it because its counts
  // come from writeAll.
  WrittenJson out{"{\"file\":"};
  const WrittenExport written = data.sync->writeAll(out.text);
  data.sync->noteFileExport(written.upTo);
  out.text += ",\"summary\":";
  appendJsonString(out.text, summarizeExport(written.liveNotes, written.liveMarks));
  out.text += '}';
  return out;
}

MergeReport importSync(StudyData& data, const nlohmann::json& file) {
  data.needUserData();
  const SyncFile parsed =
      file.is_string() ? parseSyncFile(file.get_ref<const std::string&>()) : parseSyncFile(file);
  // What this device wrote into a file it exported, the file's other readers have seen; a later
  // local edit that a merged file replaces is a conflict.
  MergeOptions options;
  options.confirmedUpTo = data.sync->fileExportedUpTo();
  return data.sync->merge(parsed, options);
}

LocalChanges exportSyncChanges(StudyData& data, std::int64_t after) {
  return data.sync->exportChanges(after);
}

MergeReport mergeSyncRecords(StudyData& data, const SyncFile& file, const MergeOptions& options) {
  return data.sync->merge(file, options);
}

std::vector<SyncAttachment> unconfirmedSyncAttachments(StudyData& data) {
  // A minimal sync document sends the attachments through the same parser as an imported file.
  const nlohmann::json doc = {
      {"format", "kalamo-sync"}, {"version", 1}, {"attachments", getUnconfirmedAttachments(data)}};
  return parseSyncFile(doc).attachments;
}

}  // namespace kalamo::data
