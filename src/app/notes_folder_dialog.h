#pragma once
// The desktop's folder chooser for the Markdown notes panel:
//   files.chooseNotesFolder ["export" | "import"]   asks for a folder (where the export's new
//                             folder goes, or the folder to import), remembers it in device
//                             storage and answers its name; null when the user cancelled

#include "api/device/device_store.h"
#include "api/methods/registrar.h"

namespace kalamo::app {

// `device` is read only when the method is called, so it may be set after the table is built.
void addNotesFolderDialog(api::Registrar& def, api::DeviceStore* const& device);

}  // namespace kalamo::app
