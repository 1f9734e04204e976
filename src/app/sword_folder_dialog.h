#pragma once
// The desktop's folder chooser for "Importar módulos SWORD":
//   files.chooseSwordFolder [start?]   asks for a SWORD library folder, starting at `start` (else
//                             ~/.sword, else /usr/share/sword), and answers its full path; null
//                             when the user cancelled

#include "api/methods/registrar.h"

namespace kalamo::app {

void addSwordFolderDialog(api::Registrar& def);

}  // namespace kalamo::app
