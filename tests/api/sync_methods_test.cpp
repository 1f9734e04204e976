// exportSync and importSync as the page and the sync engine reach them: a file as text or as a
// record, a bad file refused with its message and nothing changed, and a device without packs.

#include "api/methods/sync_methods.h"

#include <gtest/gtest.h>

#include <string>

#include "api/core_test.h"
#include "data/study_packs.h"
#include "data/sync_fixtures.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

class SyncMethodsTest : public CoreTest {
 protected:
  // The records of the user database (the export time left out).
  json records() {
    json file = ok("exportSync");
    file.erase("exportedAt");
    return file;
  }
  void installBible() { testing::writeBiblePack(pack("ara"), "ara"); }
};

TEST_F(SyncMethodsTest, ImportsAFileAsTextOrAsARecordAndExportsIt) {
  installBible();
  ok("createNote",
     json::array({{{"book", 43}, {"chapter", 3}, {"verseStart", 16}, {"body", "Minha"}}}));

  const json report = ok("importSync", {testing::validDocument().dump()});
  EXPECT_EQ(report["notes"], (json{{"added", 1},
                                   {"updated", 0},
                                   {"deleted", 0},
                                   {"kept", 0},
                                   {"refused", 0},
                                   {"conflicts", 0}}));
  EXPECT_EQ(ok("text.summarizeMerge", {report}),
            "1 nota nova, 2 marcas, 1 traço de tinta, 1 preferência, 2 registros de plano.");

  const json file = ok("exportSync");
  EXPECT_EQ(file["format"], "kalamo-sync");
  EXPECT_EQ(file["version"], 1);
  EXPECT_EQ(file["notes"].size(), 2u);
  EXPECT_EQ(file["textMarks"][0]["lineStyle"], "wavy");

  // The export button's report carries the same file and what it holds.
  json shown = ok("exportSyncReport");
  EXPECT_EQ(shown["summary"], "2 anotações e 2 marcas exportadas.");
  shown["file"].erase("exportedAt");
  json sameFile = file;
  sameFile.erase("exportedAt");
  EXPECT_EQ(shown["file"], sameFile);

  // The exported record merged back changes nothing.
  const json again = ok("importSync", {file});
  EXPECT_EQ(ok("text.summarizeMerge", {again}), "Nada novo: este aparelho já estava em dia.");
}

TEST_F(SyncMethodsTest, AMalformedFileIsRefusedAndChangesNothing) {
  installBible();
  ok("importSync", {testing::validDocument().dump()});
  const json before = records();

  ordered_json partlyBad = testing::validDocument();
  for (auto& [key, list] : partlyBad.items())
    if (list.is_array())
      for (auto& record : list) record["updatedAt"] = 999;  // all newer than what is stored...
  partlyBad["inks"][0]["width"] = 99;                       // ...but the last list is bad
  ordered_json noteAsObject = testing::validDocument();
  noteAsObject["notes"] = testing::validNoteRecord();

  const struct {
    json file;
    std::string message;
  } cases[] = {
      {"{\"format\":\"kalamo-sync\"", "O arquivo não é um JSON válido."},
      {"   ", "O arquivo não é um JSON válido."},
      {json::object({{"format", "other"}}), "Este arquivo não é uma sincronização do Kalamo."},
      {42, "Este arquivo não é uma sincronização do Kalamo."},
      {nullptr, "Este arquivo não é uma sincronização do Kalamo."},
      {R"({"format":"kalamo-sync","version":2,"notes":[]})",
       "Arquivo de uma versão mais nova do Kalamo. Atualize o app."},
      {noteAsObject.dump(), "Campo “notes” inválido."},
      {partlyBad.dump(),
       "Traço de tinta inválido no arquivo: " + partlyBad["inks"][0].dump().substr(0, 120)},
  };
  for (const auto& c : cases) {
    const Reply reply = call("importSync", {c.file});
    EXPECT_FALSE(reply.ok) << c.file;
    EXPECT_EQ(reply.error, c.message) << c.file;
    EXPECT_EQ(records(), before) << c.file;
  }
}

// Two-way sync through a file: a body the file replaces is kept in the note's revisions, and it
// is a conflict only when this device changed the note after it last wrote the file.
TEST_F(SyncMethodsTest, AFileThatReplacesABodyKeepsItAndNamesOnlyUnseenEditsConflicts) {
  installBible();
  const json made =
      ok("createNote",
         json::array({{{"book", 43}, {"chapter", 3}, {"verseStart", 16}, {"body", "Primeira"}}}));
  const std::string id = made["id"];
  const auto fileWith = [&](const std::string& body, std::int64_t offset) {
    json file = ok("exportSync");
    for (json& n : file["notes"]) {
      n["body"] = body;
      n["updatedAt"] = n["updatedAt"].get<std::int64_t>() + offset;
    }
    return file.dump();
  };

  // Another device edited what this one had written into the file.
  const std::string theirs = fileWith("Do outro aparelho", 1000);
  json report = ok("importSync", {theirs});
  EXPECT_EQ(report["notes"]["updated"], 1);
  EXPECT_EQ(ok("text.summarizeMerge", {report}), "1 nota atualizada.");

  // Edited here after the last export, then replaced by a newer file: a conflict.
  const std::string newer = fileWith("Outra vez do outro", 5000);
  ok("updateNote", {id, {{"body", "Editada aqui"}}});
  report = ok("importSync", {newer});
  EXPECT_EQ(report["notes"]["conflicts"], 1);
  EXPECT_EQ(ok("text.summarizeMerge", {report}),
            "1 nota atualizada. 1 conflito: a versão deste aparelho foi guardada em Versões "
            "anteriores.");

  const json revisions = ok("getNoteRevisions", {id});
  ASSERT_EQ(revisions.size(), 2u);
  EXPECT_EQ(revisions[0]["body"], "Editada aqui");
  EXPECT_EQ(revisions[1]["body"], "Primeira");
  EXPECT_EQ(revisions[0]["text"], "Editada aqui");
  for (const json& r : revisions) EXPECT_TRUE(r["device"].is_null());  // from a file
  // Restoring is an ordinary edit.
  ok("updateNote", {id, {{"body", revisions[0]["body"]}}});
  EXPECT_EQ(records()["notes"][0]["body"], "Editada aqui");
  EXPECT_EQ(ok("getNoteRevisions", {"nenhuma"}), json::array());
}

// A new device brings its data in before it has a Bible; it is still there once one arrives.
TEST_F(SyncMethodsTest, WithoutPacksAFileIsImportedAndExported) {
  EXPECT_EQ(ok("getNoteRevisions", {"qualquer"}), json::array());
  const json report = ok("importSync", {testing::validDocument().dump()});
  EXPECT_EQ(report["notes"]["added"], 1);
  const json before = records();
  EXPECT_EQ(before["notes"].size(), 1u);

  // Removing a pack closes every database; the next call opens them with the Bible.
  installBible();
  testing::writeBiblePack(pack("kjv"), "kjv");
  ok("packs.remove", {"kjv"});
  EXPECT_EQ(ok("getHome", {{{"date", "2025-01-01"}}})["ok"], true);
  EXPECT_EQ(records(), before);
}

// The account's pack list travels in the file, so the new device can offer what it lacks.
TEST_F(SyncMethodsTest, TheAccountPackListTravelsWithTheFile) {
  ordered_json file = testing::validDocument();
  file["prefs"] = ordered_json::array(
      {{{"key", "packs"}, {"value", "kjv,spurgeon"}, {"updatedAt", 1000}, {"deletedAt", nullptr}}});
  ok("importSync", {file});
  EXPECT_EQ(ok("packs.forAccount"), (json{{"missing", {"kjv", "spurgeon"}}}));

  testing::writeBiblePack(pack("kjv"), "kjv");
  EXPECT_EQ(ok("packs.forAccount"), (json{{"missing", {"spurgeon"}}}));
}

}  // namespace
}  // namespace kalamo::api
