#pragma once
// Saving the files the program makes for the user:
//   files.save [name, base64 bytes] -> the full path written
// into the Downloads folder, never over an existing file (" (2)", " (3)" ... before the
// extension). The name is only a name: separators and refused characters are dropped.

#include <filesystem>
#include <functional>

#include "api/methods/registrar.h"

namespace kalamo::api {

// `folder` answers the folder at each call (the desktop asks the platform).
void addFileMethods(Registrar& def, std::function<std::filesystem::path()> folder);

}  // namespace kalamo::api
