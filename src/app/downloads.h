#pragma once
// The desktop's Downloads folder, where generated files (decks, cards, sync files, annotation
// images) are saved, and the page's way to show it:
//   files.openFolder [] -> null   opens the Downloads folder in the file manager
// Only that folder is ever opened: the page names no path.

#include <filesystem>

#include "api/methods/registrar.h"

namespace kalamo::app {

std::filesystem::path downloadsLocation();

void addFolderMethods(api::Registrar& def);

}  // namespace kalamo::app
