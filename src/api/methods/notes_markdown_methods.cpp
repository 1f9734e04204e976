/*
 * Moves the notes out to Markdown and back through the same pair of data services, whether the
 * other side is a .zip carried as base64, the folder remembered in the device store or a folder
 * named by the caller. The handlers hold the blob and device stores by reference, so both must
 * outlive them. The methods that take a path are entered by a function of their own, so a table
 * can be built without them.
 */
#include "api/methods/notes_markdown_methods.h"

#include <filesystem>

#include "api/base64.h"
#include "api/methods/registrar.h"
#include "data/clock.h"
#include "data/services/notes_markdown.h"

namespace kalamo::api {

namespace {

namespace fs = std::filesystem;

// Looked up at each call, so a newly chosen folder counts from the next export or import on.
fs::path chosenFolder(const DeviceStore& device, bool canKeepFiles) {
  const auto path = canKeepFiles ? device.get(kNotesFolderKey) : std::nullopt;
  if (!path) throw std::runtime_error("Escolha primeiro a pasta das notas.");
  return fs::u8path(*path);
}

}  // namespace

void addNotesMarkdownMethods(Registrar& def, data::BlobStore& blobs, DeviceStore& device,
                             bool canKeepFiles) {
  def("notes.exportMarkdownZip", [&blobs](data::StudyData& d) -> json {
    // The clock is read once and the name reused for the writer, the export and the answer; a
    // second reading could give a different name.
    const std::string name = data::markdownExportName(data::systemNowMs());
    data::ZipWriter zip(name);
    json out = data::exportNotesMarkdown(d, blobs, zip, name);
    out["name"] = name + ".zip";
    // Must follow the export, which fills the writer; finish then yields the archive's bytes.
    out["data"] = encodeBase64(zip.finish());
    return out;
  });
  def(
      "notes.importMarkdownZip",
      [&blobs](data::StudyData& d, const std::string& encoded) {
        auto bytes = decodeBase64(encoded);
        if (!bytes)
          throw ArgumentError("O .zip enviado a notes.importMarkdownZip não está em base64.");
        // The opened archive is a temporary that lasts until this statement ends, which covers the
        // whole import.
        return data::importNotesMarkdown(d, blobs, *data::readZip(std::move(*bytes)));
      },
      &A::text);
  def.plain("files.notesFolderState", [&device, canKeepFiles](const A&) -> json {
    const auto path = canKeepFiles ? device.get(kNotesFolderKey) : std::nullopt;
    return {{"available", canKeepFiles},
            {"name", path ? json(fs::u8path(*path).filename().string()) : json(nullptr)}};
  });
  def("files.exportNotesToFolder", [&blobs, &device, canKeepFiles](data::StudyData& d) {
    return data::exportNotesMarkdown(d, blobs, chosenFolder(device, canKeepFiles));
  });
  def("files.importNotesFromFolder", [&blobs, &device, canKeepFiles](data::StudyData& d) {
    return data::importNotesMarkdown(d, blobs, chosenFolder(device, canKeepFiles));
  });
}

void addNotesMarkdownPathMethods(Registrar& def, data::BlobStore& blobs) {
  def(
      "exportNotesMarkdown",
      [&blobs](data::StudyData& d, const std::string& folder) {
        return data::exportNotesMarkdown(d, blobs, fs::u8path(folder));
      },
      &A::text);
  def(
      "importNotesMarkdown",
      [&blobs](data::StudyData& d, const std::string& folder) {
        return data::importNotesMarkdown(d, blobs, fs::u8path(folder));
      },
      &A::text);
}

}  // namespace kalamo::api
