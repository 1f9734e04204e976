#pragma once
// The desktop's save dialog for the file-sync panel:
//   files.chooseSyncFile []   asks for the sync file (suggested "kalamo-sincronizacao.json"),
//                             remembers it in device storage and answers its name; null when
//                             the user cancelled

#include "api/device/device_store.h"
#include "api/methods/registrar.h"

namespace kalamo::app {

// `device` is read only when the method is called, so it may be set after the table is built.
void addSyncFileDialog(api::Registrar& def, api::DeviceStore* const& device);

}  // namespace kalamo::app
