/*
 * Merges the study with one remembered file and writes the result back over it. The path is looked
 * up in the device store at each call. The order matters: the file is read in full, its content
 * merged into the study, and the study exported last, since exporting first would overwrite notes
 * that so far exist just in the file.
 */
#include "api/methods/file_sync_methods.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "api/methods/registrar.h"
#include "data/services/sync.h"

namespace kalamo::api {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoPermission = "Sem permissão para abrir o arquivo de sincronização.";

bool blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A file not there yet reads as empty text and later counts as blank; one that is found but can't
// be opened raises, as taking it for empty would skip the merge and then replace it.
std::string readAll(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(kNoPermission);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Beside the file, then renamed over it: the shared folder never holds half a document.
void writeAll(const fs::path& file, const std::string& text) {
  fs::path temp = file;
  temp += ".kalamo-tmp";
  {
    // The inner scope closes the stream before the rename, which Windows can refuse while the file
    // is open.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(kNoPermission);
    out << text;
    // Pushes the buffered bytes out before the check, so that a full disk is noticed here and not
    // lost in the destructor.
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      throw std::runtime_error("Não foi possível sincronizar.");
    }
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::runtime_error(kNoPermission);
  }
}

}  // namespace

void addFileSyncMethods(Registrar& def, DeviceStore& device, bool canKeepFiles) {
  data::StudyService& service = def.service();
  def.plain("files.syncFileState", [&device, canKeepFiles](const A&) -> json {
    const auto path = canKeepFiles ? device.get(kSyncFileKey) : std::nullopt;
    return {{"available", canKeepFiles},
            {"name", path ? json(fs::path(*path).filename().string()) : json(nullptr)}};
  });
  def.plain("files.syncWithFile", [&service, &device, canKeepFiles](const A&) -> json {
    const auto path = canKeepFiles ? device.get(kSyncFileKey) : std::nullopt;
    if (!path) throw std::runtime_error("Escolha primeiro o arquivo de sincronização.");
    const fs::path file(*path);
    const std::string name = file.filename().string();
    const auto data = service.open();
    const std::string text = readAll(file);
    std::string message;
    if (!blank(text)) {
      // The text is handed over as one JSON string, not parsed here.
      const data::MergeReport report = data::importSync(*data, json(text));
      message = data::summarizeMerge(report) + " Arquivo " + name + " atualizado.";
    } else {
      message = "Arquivo " + name + " criado com as suas anotações.";
    }
    // Reached after a merge or for a blank file; an error raised by the merge skips it and leaves
    // the file as it was.
    writeAll(file, data::exportSync(*data).text);
    return message;
  });
}

}  // namespace kalamo::api
