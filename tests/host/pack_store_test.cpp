// Pack ids, the folder scan, list_packs, install_pack and remove_pack on real folders.

#include "host/pack_store.h"

#include <gtest/gtest.h>

#include "host/commands.h"
#include "host/pack_id.h"
#include "host_fixture.h"

namespace kalamo::host {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::read_file;
using testing::write_file;

// Follows a pack on disk: its id is checked, the packs and packs-private folders are scanned as
// one list, a finished .db.part replaces the .db, and a pack is removed. Some tests go through
// run_command with JSON arguments; others call list_packs and remove_pack directly so that they
// can pass a shipped folder, which decides the bundled flag and which packs must stay. Ids become
// file names, so a bad one has to be stopped before a path is built from it.
TEST(PackId, LettersDigitsDashAndUnderscoreUpTo64) {
  const std::string longest(64, 'a');
  for (const std::string& id : {std::string("a"), std::string("NVI-2000_pt"), longest})
    EXPECT_TRUE(is_valid_pack_id(id)) << id;
  // The explicit length 3 keeps the zero byte inside the last id; without it the string would end
  // there and become the valid id "a".
  for (const std::string& id :
       {std::string(""), longest + "a", std::string("a b"), std::string("a.b"), std::string("ação"),
        std::string(".."), std::string("../user"), std::string("a/b"), std::string("a\\b"),
        std::string("a\0b", 3)})
    EXPECT_FALSE(is_valid_pack_id(id)) << id;
}

class PackStoreTest : public testing::DataDirTest {
 protected:
  json command(const char* name, const json& args) { return run_command(dbs, name, args); }
  Databases dbs;
  // Lies beside the data directory, not in it, and does not exist until a test writes there.
  fs::path shipped = tmp_ / "resources" / "packs";
};

TEST_F(PackStoreTest, InvalidIdsAreRefusedBeforeTouchingTheDisk) {
  for (const char* name : {"open_pack", "download_pack", "install_pack", "remove_pack"}) {
    for (const std::string id : {"", "a b", "x.y", "ç", "../../etc"}) {
      SCOPED_TRACE(std::string(name) + " " + id);
      try {
        // All four commands get the same arguments, and the address is an acceptable one, so the
        // id is what gets refused.
        command(name, {{"id", id}, {"url", "https://exemplo.com/a.db"}, {"sha256", "00"}});
        ADD_FAILURE() << "no error";
      } catch (const HostError& e) {
        EXPECT_EQ(std::string(e.what()), "Id de pacote inválido: " + id);
      }
    }
  }
  EXPECT_FALSE(fs::exists(data()));
}

TEST_F(PackStoreTest, ScanListsValidPacksOnceSortedByBytes) {
  write_file(packs() / "nvi.db", "12345");
  write_file(packs() / "Zeta.db", "z");
  write_file(packs() / "arc.db.part", "download a meio");
  write_file(packs() / "PACKS_VERSION", "1");
  // This name and the next three must be skipped: "a.b" and "com espaço" are not valid ids, ".db"
  // has no id before the extension, and ".DB" is not the lower-case extension.
  write_file(packs() / "a.b.db", "");
  write_file(packs() / ".db", "");
  write_file(packs() / "com espaço.db", "");
  write_file(packs() / "maiusculo.DB", "");
  // A folder is not a pack, whatever its name.
  fs::create_directories(packs() / "pasta.db");
  // The same id in both folders, with different lengths to tell them apart: the listed size of 5
  // proves that the copy in packs wins.
  write_file(private_packs() / "nvi.db", "a cópia à mão, maior");
  write_file(private_packs() / "kjv.db", "kj");

  const json listed = command("list_packs", json::object());
  // Byte order puts upper case first, so Zeta precedes kjv; the indexes used below rely on this
  // order.
  EXPECT_EQ(listed, json::parse(R"([
    {"id": "Zeta", "size_bytes": 1, "bundled": false},
    {"id": "kjv", "size_bytes": 2, "bundled": false},
    {"id": "nvi", "size_bytes": 5, "bundled": false}])"));
  EXPECT_EQ(scan_packs(data())[2].path, packs() / "nvi.db");

  // An empty file is enough, since the bundled flag depends on the name and not the content.
  write_file(shipped / "nvi.db", "");
  const std::vector<InstalledPack> packs = list_packs(shipped);
  EXPECT_TRUE(packs[2].bundled);
  EXPECT_FALSE(packs[0].bundled);
}

TEST_F(PackStoreTest, ListIsEmptyWithoutFolders) {
  EXPECT_EQ(command("list_packs", json::object()), json::array());
}

TEST_F(PackStoreTest, InstallMovesAFinishedDownloadIntoPlace) {
  // The inner catch checks the text and throws again, because EXPECT_THROW must still see the
  // exception leave the block.
  EXPECT_THROW(
      {
        try {
          command("install_pack", {{"id", "nvi"}});
        } catch (const HostError& e) {
          EXPECT_STREQ(e.what(), "O download não terminou. Tente de novo.");
          throw;
        }
      },
      HostError);
  write_file(packs() / "nvi.db", "antigo");
  write_file(packs() / "nvi.db.part", "novo");
  command("install_pack", {{"id", "nvi"}});
  EXPECT_EQ(read_file(packs() / "nvi.db"), "novo");
  EXPECT_FALSE(fs::exists(packs() / "nvi.db.part"));
}

TEST_F(PackStoreTest, RemoveDeletesOnlyInstalledPacksThatDidNotShip) {
  write_file(shipped / "arc.db", "");
  write_file(packs() / "arc.db", "cópia do pacote que veio com o app");
  write_file(packs() / "kjv.db", "baixado");
  write_file(private_packs() / "bkj.db", "copiado à mão");

  try {
    // Refused although packs holds a copy that could be deleted: the id's presence in the shipped
    // folder decides.
    remove_pack("arc", shipped);
    ADD_FAILURE() << "shipped pack removed";
  } catch (const HostError& e) {
    EXPECT_STREQ(e.what(), "Esta versão vem com o app e fica sempre no aparelho.");
  }
  EXPECT_TRUE(fs::exists(packs() / "arc.db"));

  remove_pack("kjv", shipped);
  EXPECT_FALSE(fs::exists(packs() / "kjv.db"));

  // bkj exists only in packs-private, while kjv was removed just above and is now in neither
  // folder. Both get the same message, so it does not prove that a hand-made copy exists.
  for (const char* id : {"bkj", "kjv"}) {
    try {
      remove_pack(id, shipped);
      ADD_FAILURE() << id;
    } catch (const HostError& e) {
      EXPECT_EQ(std::string(e.what()), "Este pacote foi copiado à mão para " +
                                           private_packs().string() + "; apague-o lá.");
    }
  }
  EXPECT_TRUE(fs::exists(private_packs() / "bkj.db"));
}

}  // namespace
}  // namespace kalamo::host
