/*
 * Builds the object a front end holds: it fills the method table and hands it to the dispatcher.
 * Members are initialised in declared order, with the options first because the device store, the
 * blob folder and the table all read them. The table is built while the dispatcher is being made,
 * so registrations receive references to workers and a cloud that are constructed later. Calls
 * then reach the registered methods through the dispatcher.
 */
#include "api/core.h"

#include "api/methods/attachment_file_methods.h"
#include "api/methods/cloud_methods.h"
#include "api/methods/create_methods.h"
#include "api/methods/device_methods.h"
#include "api/methods/file_methods.h"
#include "api/methods/file_sync_methods.h"
#include "api/methods/narration_methods.h"
#include "api/methods/notes_markdown_methods.h"
#include "api/methods/pref_methods.h"
#include "api/methods/reminder_methods.h"
#include "api/methods/study_methods.h"
#include "api/methods/text_methods.h"
#include "api/methods/voice_methods.h"
#include "api/methods/voicebox_methods.h"
#include "host/data_dir.h"
#include "host/saved_file.h"

namespace kalamo::api {

namespace {

std::filesystem::path deviceFile(const CoreOptions& options) {
  return options.dataDir ? *options.dataDir / kDeviceStoreFile : std::filesystem::path();
}

}  // namespace

// Turns the resolver's exception into none, so a Core can still be built without a data directory.
std::optional<std::filesystem::path> dataDirectoryOrNone() {
  try {
    return host::resolve_data_dir();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

Core::Core(CoreOptions options)
    : options_(std::move(options)),
      device_(deviceFile(options_)),
      blobs_(options_.dataDir ? data::blobStoreFolder(*options_.dataDir) : std::filesystem::path()),
      dispatcher_(buildMethods()) {}

// Runs inside the constructor, before workers_ and cloud_ exist. A registration may keep a
// reference to them but must not call them yet.
MethodTable Core::buildMethods() {
  MethodTable table;
  Registrar def(table, study_);
  addDeviceMethods(def, device_);
  addTextMethods(def);
  addStudyMethods(def, workers_, events_);  // workers_ is only used once calls arrive
  addPrefMethods(def, device_, events_);
  addAttachmentFileMethods(def, blobs_);
  addUpdaterMethods(def, options_.updates, workers_, events_, device_);
  addReminderMethods(def, device_);
  addCreateMethods(def);
  addNarrationMethods(def);
  addFileMethods(def, options_.downloadsFolder ? options_.downloadsFolder : host::downloadsFolder);
  addCloudMethods(def, cloud_, workers_);
  addVoiceMethods(def, cloud_, workers_);
  addVoiceboxMethods(def, device_, workers_);
  addFileSyncMethods(def, device_, options_.canKeepFiles);
  addNotesMarkdownMethods(def, blobs_, device_, options_.canKeepFiles);
  if (options_.folderArguments) addNotesMarkdownPathMethods(def, blobs_);
  // Gets the table as filled so far: a platform method added below is not in it at this point.
  wrapSyncedWrites(table, cloud_);
  if (options_.platformMethods) options_.platformMethods(def);
  return table;
}

}  // namespace kalamo::api
