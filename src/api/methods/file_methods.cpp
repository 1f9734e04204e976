/*
 * Decodes the page's base64 and writes it as a new file in a single call; bad base64 is refused
 * before the folder is asked for, so nothing reaches the disk.
 */
#include "api/methods/file_methods.h"

#include "api/base64.h"
#include "api/methods/registrar.h"
#include "host/saved_file.h"

namespace kalamo::api {

void addFileMethods(Registrar& def, std::function<std::filesystem::path()> folder) {
  def.plain("files.save", [folder = std::move(folder)](const A& a) -> json {
    const std::string name = a.text(0);
    const std::optional<std::string> bytes = decodeBase64(a.text(1));
    if (!bytes) throw ArgumentError("O arquivo enviado a files.save não está em base64.");
    return host::saveNewFile(folder(), name, *bytes).string();
  });
}

}  // namespace kalamo::api
