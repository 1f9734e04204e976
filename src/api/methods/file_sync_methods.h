#pragma once
// Syncing through one file kept in a shared folder (OneDrive, Google Drive, Syncthing), without
// an account. The desktop program remembers the file the user chose in its save dialog (device
// key `kalamo.sync-file`); the page never names a path.
//   files.syncFileState []   {available, name}: whether this program can keep a chosen file,
//                            and the name of the remembered one (null when none)
//   files.syncWithFile []    merges the remembered file (when not blank) and writes the union
//                            back; answers the message shown to the user

#include "api/device/device_store.h"
#include "api/methods/registrar.h"
#include "data/study_service.h"

namespace kalamo::api {

inline constexpr const char* kSyncFileKey = "kalamo.sync-file";

void addFileSyncMethods(Registrar& def, DeviceStore& device, bool canKeepFiles);

}  // namespace kalamo::api
