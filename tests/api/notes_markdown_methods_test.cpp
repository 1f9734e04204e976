// The Markdown notes through the dispatcher, as the page and the command line call them: the .zip
// browser mode downloads and uploads, the folder the desktop's chooser remembers, and the two
// folder methods that only `kalamo call` has.

#include "api/methods/notes_markdown_methods.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/base64.h"
#include "core_test.h"

namespace kalamo::api {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The argument of createNote for a verse of João 3, so that the tests differ only in verse and
// body.
json noteOn(int verse, const std::string& body) {
  return {{"book", 43}, {"chapter", 3}, {"verseStart", verse}, {"body", body}};
}

// The live notes with what a round trip must keep.
json notesOf(const json& syncFile) {
  json out = json::array();
  // Deleted notes stay in the sync file with deletedAt filled in; they are left out so that only
  // notes a person still sees are compared.
  for (json n : syncFile["notes"])
    if (n["deletedAt"].is_null()) out.push_back(n);
  return out;
}

// Gives each test the "ara" pack before it starts.
class NotesMarkdownMethods : public CoreTest {
 protected:
  void SetUp() override { testing::writeBiblePack(pack("ara"), "ara"); }
};

// Exports from one Core and imports into a second one over its own directory, then compares the
// sync data of both.
TEST_F(NotesMarkdownMethods, TheZipOfOneDeviceGivesAnotherTheSameNotes) {
  // With no notes the export is refused rather than giving an empty archive; this has to run
  // before the first createNote.
  EXPECT_EQ(error("notes.exportMarkdownZip", json::array()),
            "Você ainda não tem notas para exportar.");
  ok("createNote", json::array({noteOn(16, "# Amor\n[[Graça]] e **fé**")}));
  ok("createNote", json::array({noteOn(17, "Enviou o Filho")}));
  const json picture = ok(
      "attachFile",
      json::array({{{"name", "foto.png"}, {"mime", "image/png"}, {"data", "iVBORw0KGgpmaW0="}}}));
  // The body refers to the picture by its attachment id, so the id has to survive the round trip
  // for the link to keep working.
  ok("createNote",
     json::array({noteOn(16, "![foto](anexo:" + picture["id"].get<std::string>() + ")")}));
  const json exported = ok("notes.exportMarkdownZip");
  // The message names the export without its extension; the 4 characters cut off are ".zip".
  EXPECT_EQ(exported["message"], "3 notas e 1 anexo exportados para " +
                                     exported["name"].get<std::string>().substr(
                                         0, exported["name"].get<std::string>().size() - 4) +
                                     ".");
  // Taken from the first Core as the reference for the comparison further down.
  const json before = ok("exportSync");

  testing::TempDir other;
  // The variable points at the second directory for as long as the second Core lives: locals are
  // destroyed in reverse order, so the Core goes first and the directory last.
  testing::ScopedEnv env("KALAMO_DATA_DIR", other.path().string());
  testing::writeBiblePack(testing::packFile(other.path(), "ara"), "ara");
  Core second(CoreOptions{other.path()});
  const std::string zip = *decodeBase64(exported["data"].get<std::string>());
  // Searching the raw bytes works because a zip stores its entry names uncompressed, even when the
  // contents are packed.
  EXPECT_NE(zip.find(exported["folder"].get<std::string>() + "/43 João/Índice.md"),
            std::string::npos)
      << "unpacking makes one folder";
  const Reply imported =
      second.dispatcher().call("notes.importMarkdownZip", json::array({exported["data"]}));
  ASSERT_TRUE(imported.ok) << imported.error;
  EXPECT_EQ(imported.value["message"], "3 notas novas.");
  EXPECT_EQ(imported.value["problems"], json::array());
  const Reply after = second.dispatcher().call("exportSync", json::array());
  // Whole records are compared, so any field of a live note that exportSync gives must come
  // through unchanged, not just the body.
  EXPECT_EQ(notesOf(after.result()), notesOf(before));
  EXPECT_EQ(after.result()["attachments"], before["attachments"]);
  EXPECT_EQ(second.dispatcher().call("attachments.getBlob", json::array({picture["id"]})).value,
            (json{{"mime", "image/png"}, {"data", "iVBORw0KGgpmaW0="}}));

  // Two stages fail with different messages: text that is not base64, and valid base64 whose bytes
  // begin with PK but form no archive.
  for (const auto& [args, message] : std::vector<std::pair<json, std::string>>{
           {json::array({"não é base64"}),
            "O .zip enviado a notes.importMarkdownZip não está em base64."},
           {json::array({encodeBase64("PK não é zip")}),
            "O arquivo enviado não é um .zip que dê para abrir."},
       }) {
    const Reply bad = second.dispatcher().call("notes.importMarkdownZip", args);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.error, message);
  }
}

TEST_F(NotesMarkdownMethods, FoldersAreTheChoosersAndPathsOnlyTheCommandLines) {
  EXPECT_EQ(ok("files.notesFolderState"), (json{{"available", false}, {"name", nullptr}}));
  EXPECT_EQ(error("files.exportNotesToFolder", json::array()),
            "Escolha primeiro a pasta das notas.");
  EXPECT_EQ(error("exportNotesMarkdown", json::array({dir_.path().string()})),
            "Método desconhecido: exportNotesMarkdown")
      << "a page never names a folder";

  // The old Core is destroyed first. Without this, make_unique would build the new one before the
  // assignment released the old, and two would be open on the same directory.
  core_.reset();
  core_ = std::make_unique<Core>(CoreOptions{.dataDir = dir_.path(), .canKeepFiles = true});
  const fs::path chosen = dir_ / "Documentos";
  fs::create_directories(chosen);
  // Sets the remembered folder directly, in place of the chooser. The state then gives only the
  // last part of the path, "Documentos".
  core().device().set(kNotesFolderKey, chosen.string());
  EXPECT_EQ(ok("files.notesFolderState"), (json{{"available", true}, {"name", "Documentos"}}));
  EXPECT_EQ(error("files.exportNotesToFolder", json::array()),
            "Você ainda não tem notas para exportar.");
  EXPECT_TRUE(fs::is_empty(chosen)) << "no empty export folder is left behind";
  ok("createNote", json::array({noteOn(16, "Amor")}));
  const json exported = ok("files.exportNotesToFolder");
  EXPECT_EQ(exported["notes"], 1);
  EXPECT_TRUE(fs::is_directory(chosen / exported["folder"].get<std::string>() / "43 João"));
  // The import reads the remembered folder itself, so it is moved to the folder the export just
  // made. Its one note is already here, so nothing is new.
  core().device().set(kNotesFolderKey, (chosen / exported["folder"].get<std::string>()).string());
  EXPECT_EQ(ok("files.importNotesFromFolder")["message"],
            "Nada novo: este aparelho já estava em dia.");
}

// Reads the bytes as they are; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST_F(NotesMarkdownMethods, TheCommandLineExportsAndImportsAFolder) {
  ok("createNote", json::array({noteOn(16, "Pela linha de comando")}));
  // The command opens the same data directory in its own process, so this one lets go of it first.
  core_.reset();
  // Runs the program through the shell and returns its status, 0 for success. Each run overwrites
  // out.txt and err.txt, so they must be read before the next run. The folder travels as a JSON
  // array inside single quotes.
  const auto run = [&](const std::string& method, const fs::path& folder) {
    const std::string command =
        std::string("'") + KALAMO_BINARY + "' --data-dir '" + dir_.path().string() + "' call " +
        method + " '" + json::array({folder.string()}).dump() + "' > '" +
        (dir_ / "out.txt").string() + "' 2> '" + (dir_ / "err.txt").string() + "'";
    return std::system(command.c_str());
  };
  ASSERT_EQ(run("exportNotesMarkdown", dir_.path()), 0) << readFile(dir_ / "err.txt");
  const json exported = json::parse(readFile(dir_ / "out.txt"));
  EXPECT_EQ(exported["message"],
            "1 nota exportada para " + exported["folder"].get<std::string>() + ".");
  ASSERT_EQ(run("importNotesMarkdown", dir_ / exported["folder"].get<std::string>()), 0);
  EXPECT_EQ(json::parse(readFile(dir_ / "out.txt"))["message"],
            "Nada novo: este aparelho já estava em dia.");
  // A missing folder gives a failing status, and the error output holds this one sentence and
  // nothing else.
  EXPECT_NE(run("importNotesMarkdown", dir_ / "nenhuma"), 0);
  EXPECT_EQ(readFile(dir_ / "err.txt"),
            "A pasta “" + (dir_ / "nenhuma").string() + "” não existe.\n");
}

}  // namespace
}  // namespace kalamo::api
