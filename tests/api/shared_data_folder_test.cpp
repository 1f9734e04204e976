// Several `kalamo call` processes opening one data folder at the same moment: the first open of
// each migrates the user database, then writes a note. Every write must land, once, with its
// index row, whatever version the database started at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/db/database_client.h"
#include "data/db/migration_runner.h"
#include "data/db/migrations.h"
#include "host/databases.h"
#include "support/fixture_packs.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kProcesses = 10;
constexpr int kRounds = 3;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts every writer in the background before waiting for any; writer i creates a note whose
// body holds the word "marcador<i>". Each one's exit status and error text are kept.
void runWritersTogether(const fs::path& dataDir, const fs::path& out) {
  std::string script;
  for (int i = 0; i < kProcesses; ++i) {
    const json args = json::array({{{"book", 45},
                                    {"chapter", 8},
                                    {"verseStart", i + 1},
                                    {"body", "marcador" + std::to_string(i)}}});
    const std::string tag = (out / std::to_string(i)).string();
    script += "('" + std::string(KALAMO_BINARY) + "' --data-dir '" + dataDir.string() +
              "' call createNote '" + args.dump() + "' >/dev/null 2>'" + tag + ".err'; echo $? >'" +
              tag + ".rc') &\n";
  }
  script += "wait\n";
  ASSERT_EQ(std::system(script.c_str()), 0);
}

void expectAllNotesWritten(const fs::path& dataDir, const fs::path& out) {
  for (int i = 0; i < kProcesses; ++i) {
    const fs::path tag = out / std::to_string(i);
    EXPECT_EQ(readFile(tag.string() + ".rc"), "0\n")
        << "escritor " << i << ": " << readFile(tag.string() + ".err");
  }
  testing::ScopedEnv env("KALAMO_DATA_DIR", dataDir.string());
  host::Databases databases;
  const auto db = data::DatabaseClient::openUser(databases);
  EXPECT_EQ(data::schemaVersion(*db), static_cast<std::int64_t>(data::userMigrations().size()));
  EXPECT_EQ(db->get("SELECT count(*) AS n FROM notes")->at("n"), kProcesses);
  EXPECT_EQ(db->get("SELECT count(*) AS n FROM notes_fts")->at("n"), kProcesses);
  for (int i = 0; i < kProcesses; ++i) {
    const std::string word = "marcador" + std::to_string(i);
    EXPECT_EQ(db->get("SELECT n.body FROM notes_fts f JOIN notes n ON n.seq = f.rowid "
                      "WHERE notes_fts MATCH ?",
                      {"\"" + word + "\""}),
              json({{"body", word}}))
        << "índice de " << word;
  }
}

// A data folder with one Bible pack (the user database opens only when there is a pack) and,
// when `version` is above 0, a user database migrated that far.
void prepareDataFolder(const fs::path& dataDir, int version) {
  testing::writeLivrePack(dataDir / "packs");
  if (version == 0) return;
  testing::ScopedEnv env("KALAMO_DATA_DIR", dataDir.string());
  host::Databases databases;
  const auto db = data::DatabaseClient::openUser(databases);
  const auto& all = data::userMigrations();
  data::runMigrations(*db, {all.begin(), all.begin() + version});
}

class SharedDataFolder : public ::testing::TestWithParam<int> {};

TEST_P(SharedDataFolder, ProcessesOpeningTogetherAllWriteTheirNote) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("rodada " + std::to_string(round));
    testing::TempDir dir;
    const fs::path dataDir = dir / "dados";
    prepareDataFolder(dataDir, GetParam());
    runWritersTogether(dataDir, dir.path());
    expectAllNotesWritten(dataDir, dir.path());
  }
}

INSTANTIATE_TEST_SUITE_P(StartingVersion, SharedDataFolder, ::testing::Values(0, 4),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

}  // namespace
}  // namespace kalamo::api
