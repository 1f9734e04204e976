#pragma once
// The notes as a folder of Markdown files (data/services/notes_markdown.h), out and back in.
//   notes.exportMarkdownZip []        {name, data (the .zip in base64), notes, attachments,
//                                     problems, message}: browser mode downloads it
//   notes.importMarkdownZip [base64]  {merge, files, problems, message}: a .zip the page read
//   files.notesFolderState []         {available, name}: whether this program has a folder
//                                     chooser, and the name of the folder chosen last
//   files.exportNotesToFolder []      the export, into a new folder inside the chosen one
//   files.importNotesFromFolder []    the import of the chosen folder
// The desktop's dialog (files.chooseNotesFolder) remembers the folder under the device key
// `kalamo.notes-folder`; the page never names a path. The command line alone may:
//   exportNotesMarkdown [folder]      importNotesMarkdown [folder]

#include "api/device/device_store.h"
#include "api/methods/registrar.h"
#include "data/attachments/blob_store.h"
#include "data/study_service.h"

namespace kalamo::api {

inline constexpr const char* kNotesFolderKey = "kalamo.notes-folder";

void addNotesMarkdownMethods(Registrar& def, data::BlobStore& blobs, DeviceStore& device,
                             bool canKeepFiles);

// The two methods that take a folder on this computer; for `kalamo call` only.
void addNotesMarkdownPathMethods(Registrar& def, data::BlobStore& blobs);

}  // namespace kalamo::api
