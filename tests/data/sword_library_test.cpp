// The SWORD library as the program offers it: the modules of a folder with kind, language, size
// and why one cannot be imported, and an import that leaves only a finished pack or nothing.

#include "data/packs/sword_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "support/temp_dir.h"

namespace kalamo::data {
namespace {

namespace fs = std::filesystem;

// Where Debian packages install SWORD modules. Tests that need a real module skip themselves when
// its .conf is not there.
const fs::path kDebianLibrary = "/usr/share/sword";

// Creates the parent folders first, as ofstream does not. The temporary stream closes at the end
// of the statement, so the file is complete on return.
void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// The files a folder holds, below it, by name.
std::vector<std::string> filesIn(const fs::path& dir) {
  // Subfolders are listed too, so a stray directory would also show up in a comparison. Directory
  // iteration has no fixed order, hence the sort.
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.push_back(fs::relative(e.path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

class SwordLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist even when empty, because fs::is_empty raises an error for a path that
    // does not.
    fs::create_directories(data_ / "packs");
    const fs::path mods = library_ / "mods.d";
    writeFile(mods / "notes.conf",
              "[Notes]\nDataPath=./modules/comments/zcom/notes/\nModDrv=zCom\n"
              "Description=Test Notes\nLang=pt\n");
    writeFile(library_ / "modules/comments/zcom/notes/a.bzz", std::string(300, 'x'));
    writeFile(library_ / "modules/comments/zcom/notes/b.bzv", std::string(200, 'x'));
    // CipherKey is present without a value, which marks the module as locked. It has no data
    // folder here, so its size can come from InstallSize alone.
    writeFile(mods / "locked.conf",
              "[Locked]\nDataPath=./modules/texts/ztext/locked/\nModDrv=zText\nCipherKey=\n"
              "Description=Locked Bible\nInstallSize=1234\n");
    writeFile(mods / "strongs.conf",
              "[StrongsGreek]\nDataPath=./modules/lexdict/rawld/strongs\nModDrv=RawLD4\n"
              "Feature=GreekDef\nDescription=Strong's Greek\n");
    // Without a [Name] line this is no module: it must turn up among the problems and not stop the
    // other three from being listed.
    writeFile(mods / "broken.conf", "DataPath=./x\n");
  }
  // Declared before the two paths because their initializers use it.
  testing::TempDir dir_;
  fs::path library_ = dir_.path() / "library";
  fs::path data_ = dir_.path() / "data";
};

TEST_F(SwordLibraryTest, ListsTheModulesWithWhyOneCannotBeImported) {
  const SwordLibraryScan scan = scanSwordLibrary(library_.string(), data_);
  EXPECT_EQ(scan.folders, std::vector<std::string>{library_.string()});
  ASSERT_EQ(scan.problems.size(), 1u);
  EXPECT_NE(scan.problems[0].find("broken.conf"), std::string::npos) << scan.problems[0];
  // Keyed by name so that the order of the scan does not matter. The count is checked before the
  // lookups, since operator[] would quietly add an empty entry for a name that is not there.
  std::map<std::string, SwordModuleInfo> byName;
  for (const SwordModuleInfo& m : scan.modules) byName[m.name] = m;
  ASSERT_EQ(byName.size(), 3u);
  const SwordModuleInfo& notes = byName["Notes"];
  EXPECT_EQ(notes.kind, "commentary");
  EXPECT_EQ(notes.langName, "Português");
  // 300 bytes in a.bzz and 200 in b.bzv.
  EXPECT_EQ(notes.size, 500u);  // its data folder, no InstallSize given
  EXPECT_EQ(notes.packId, "notes");
  EXPECT_EQ(notes.refusal, "");
  EXPECT_EQ(byName["Locked"].size, 1234u);
  EXPECT_NE(byName["Locked"].refusal.find("bloqueado"), std::string::npos);
  EXPECT_NE(byName["StrongsGreek"].refusal.find("Strong"), std::string::npos);
}

TEST_F(SwordLibraryTest, AFolderThatIsNoLibrarySaysSo) {
  // The first folder does not exist; the second does but has no mods.d, and the two messages must
  // tell these cases apart.
  const struct {
    fs::path folder;
    const char* says;
  } cases[] = {{dir_.path() / "nowhere", "não existe"}, {data_, "não é uma biblioteca SWORD"}};
  for (const auto& c : cases) {
    try {
      scanSwordLibrary(c.folder.string(), data_);
      ADD_FAILURE() << c.folder;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST_F(SwordLibraryTest, RefusedModulesWriteNothing) {
  // Two modules the scan lists with a refusal and one name the library does not have: the import
  // raises an error for all three, before anything is written to packs.
  for (const char* name : {"Locked", "StrongsGreek", "Missing"}) {
    EXPECT_THROW(importSwordModule(library_.string(), name, data_), std::exception) << name;
    EXPECT_TRUE(fs::is_empty(data_ / "packs")) << name;
  }
}

TEST_F(SwordLibraryTest, ARealModuleLeavesOnlyItsFinishedPack) {
  if (!fs::exists(kDebianLibrary / "mods.d" / "scofield.conf"))
    GTEST_SKIP() << "módulo Scofield ausente: instale o pacote Debian sword-comm-scofield";
  const SwordImported imported = importSwordModule(kDebianLibrary.string(), "Scofield", data_);
  EXPECT_EQ(imported.packId, "scofield");
  EXPECT_GT(imported.entries, 1000u);
  // The import stops at the ".part" name and leaves the final rename to its caller; the test does
  // that rename itself below.
  EXPECT_EQ(filesIn(data_ / "packs"), std::vector<std::string>{"scofield.db.part"});
  // Once installed, the same module is not imported over it.
  fs::rename(data_ / "packs" / "scofield.db.part", data_ / "packs" / "scofield.db");
  for (const SwordModuleInfo& m : scanSwordLibrary(kDebianLibrary.string(), data_).modules) {
    // Scofield is the one pack in this data folder, so no other module may be reported as
    // installed.
    EXPECT_EQ(m.installed, m.name == "Scofield") << m.name;
    // The Debian modules keep the ids the default packs have, so none is installed twice.
    if (m.name == "Nave") {
      EXPECT_EQ(m.packId, "naves");
    }
    if (m.name == "spaRV1909eb") {
      EXPECT_EQ(m.packId, "rv1909");
    }
  }
  try {
    importSwordModule(kDebianLibrary.string(), "Scofield", data_);
    ADD_FAILURE() << "imported twice";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Já existe"), std::string::npos) << e.what();
  }
  // The refused second import must leave the installed pack in place and no new ".part" beside it.
  EXPECT_EQ(filesIn(data_ / "packs"), std::vector<std::string>{"scofield.db"});
}

TEST_F(SwordLibraryTest, AModuleWhoseExportFailsLeavesNothing) {
  if (!fs::exists(kDebianLibrary / "mods.d" / "mhcc.conf"))
    GTEST_SKIP() << "módulo MHCC ausente: instale o pacote Debian sword-comm-mhcc";
  // The result depends on the module copy on the machine. Either the import finishes, or it
  // reports damaged entries, and then not even a ".part" file may remain.
  try {
    importSwordModule(kDebianLibrary.string(), "MHCC", data_);
    SUCCEED() << "this copy of MHCC reads cleanly";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("danificados"), std::string::npos) << e.what();
    EXPECT_TRUE(fs::is_empty(data_ / "packs"));
  }
}

}  // namespace
}  // namespace kalamo::data
