// Data-directory resolution and the start-up copy of the shipped packs.

#include "host/shipped_packs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/data_dir.h"
#include "host/databases.h"
#include "host_fixture.h"

namespace kalamo::host {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Pins down where the data directory is found and when a start copies the shipped packs into it.
// The lookup goes from KALAMO_DATA_DIR to XDG_DATA_HOME to HOME, and the copy rule then depends on
// whether the result is the default directory. An override folder is stocked once; the default one
// keeps a PACKS_VERSION file beside its packs and is copied again when the shipped tag differs.
// The outcome is read from the report stream and from the files themselves.
TEST(DataDir, OverrideIsUsedVerbatimAndNeverCreated) {
  TempDir tmp;
  const std::string dir = (tmp / "não existe" / "ainda").string();
  ScopedEnv env("KALAMO_DATA_DIR", dir);
  EXPECT_EQ(resolve_data_dir(), fs::path(dir));
  EXPECT_EQ(data_dir_path(), dir);
  EXPECT_FALSE(fs::exists(dir));
}

TEST(DataDir, DefaultFollowsXdgDataHomeThenHome) {
  // Unset first, because an override on the machine running the test would win over both variables
  // examined here.
  ScopedEnv no_override("KALAMO_DATA_DIR", std::nullopt);
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/srv/dados");
    EXPECT_EQ(resolve_data_dir(), fs::path("/srv/dados/app.kalamo.desktop"));
    // The comparison ignores a "." segment and a trailing slash, but a path that is merely a
    // leading part of the default name does not count.
    EXPECT_TRUE(is_default_data_dir("/srv/dados/./app.kalamo.desktop/"));
    EXPECT_FALSE(is_default_data_dir("/srv/dados/app.kalamo"));
  }
  ScopedEnv home("HOME", "/home/ana");
  // An empty or relative XDG_DATA_HOME is passed over, and the lookup falls through to HOME.
  for (const char* ignored : {"", "relativo/dados"}) {
    ScopedEnv xdg("XDG_DATA_HOME", ignored);
    EXPECT_EQ(resolve_data_dir(), fs::path("/home/ana/.local/share/app.kalamo.desktop"));
  }
  // An empty override counts as unset rather than meaning the working folder.
  ScopedEnv empty("KALAMO_DATA_DIR", "");
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(resolve_data_dir(), fs::path("/home/ana/.local/share/app.kalamo.desktop"));
}

// A shipped folder and a data directory that is either the default one or an override.
class CopyShippedPacksTest : public ::testing::Test {
 protected:
  // Two packs and one file that must never be copied. No PACKS_VERSION is written, so each test
  // chooses whether the release has a tag.
  CopyShippedPacksTest() {
    write_file(shipped / "nvi.db", "nvi v1");
    write_file(shipped / "arc.db", "arc v1");
    write_file(shipped / "LEIAME.txt", "não é pacote");
  }

  // Plays one start of the app and returns what it printed. XDG_DATA_HOME is redirected in both
  // modes, which keeps the default directory inside the temporary folder; data_dir is ignored when
  // as_default is true, hence the empty braces some callers pass.
  std::string start(const fs::path& data_dir, bool as_default) {
    ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").string());
    ScopedEnv override_dir("KALAMO_DATA_DIR",
                           as_default ? std::nullopt : std::optional(data_dir.string()));
    std::ostringstream report;
    copy_shipped_packs(shipped, report);
    return report.str();
  }

  // Must stay the first member: the two paths below are built from it in declaration order.
  TempDir tmp;
  fs::path shipped = tmp / "resources" / "packs";
  // Has to agree with the XDG_DATA_HOME value that start sets.
  fs::path default_packs = tmp / "xdg" / "app.kalamo.desktop" / "packs";
};

TEST_F(CopyShippedPacksTest, OverrideFolderIsStockedOnceAndGetsNoVersionFile) {
  write_file(shipped / "PACKS_VERSION", "2024.1\n");
  const fs::path data = tmp / "outro";
  EXPECT_EQ(start(data, false),
            "Kalamo: 2 pacote(s) de Bíblia copiados para " + (data / "packs").string() + "\n");
  EXPECT_EQ(read_file(data / "packs" / "nvi.db"), "nvi v1");
  EXPECT_FALSE(fs::exists(data / "packs" / "LEIAME.txt"));
  EXPECT_FALSE(fs::exists(data / "packs" / "PACKS_VERSION"));

  write_file(shipped / "nvi.db", "nvi v2");
  write_file(shipped / "PACKS_VERSION", "2025.1\n");
  // Pack and tag have both changed, yet an override folder that already holds packs is left alone.
  EXPECT_EQ(start(data, false), "");
  EXPECT_EQ(read_file(data / "packs" / "nvi.db"), "nvi v1");
}

TEST_F(CopyShippedPacksTest, DefaultFolderCopiesAgainWhenTheReleaseTagChanges) {
  write_file(shipped / "PACKS_VERSION", "2024.1\n");
  EXPECT_EQ(start({}, true),
            "Kalamo: 2 pacote(s) de Bíblia copiados para " + default_packs.string() + "\n");
  EXPECT_EQ(read_file(default_packs / "PACKS_VERSION"), "2024.1\n");

  write_file(shipped / "PACKS_VERSION", "  2024.1 \r\n\n");  // same tag, other white space
  // New content under an unchanged tag, so an unwanted copy would show up as "nvi v2".
  write_file(shipped / "nvi.db", "nvi v2");
  EXPECT_EQ(start({}, true), "");
  EXPECT_EQ(read_file(default_packs / "nvi.db"), "nvi v1");

  write_file(shipped / "PACKS_VERSION", "2025.1");
  EXPECT_EQ(start({}, true),
            "Kalamo: 2 pacote(s) de Bíblia copiados para " + default_packs.string() + "\n");
  EXPECT_EQ(read_file(default_packs / "nvi.db"), "nvi v2");
  // The shipped file had no line break but the stored one does: the trimmed tag is written out,
  // not the file's bytes.
  EXPECT_EQ(read_file(default_packs / "PACKS_VERSION"), "2025.1\n");
}

TEST_F(CopyShippedPacksTest, DefaultFolderWithoutTagCopiesOnlyIntoAnEmptyPacksFolder) {
  // This name lacks the lower-case .db extension, so the folder still counts as empty and the
  // first start copies.
  write_file(default_packs / "OUTRO.DB", "maiúsculas não contam");
  EXPECT_NE(start({}, true), "");
  EXPECT_FALSE(fs::exists(default_packs / "PACKS_VERSION"));
  write_file(shipped / "nvi.db", "nvi v2");
  // The first start left nvi.db and arc.db here; with no tag to compare, their presence alone
  // stops a second copy.
  EXPECT_EQ(start({}, true), "");
  EXPECT_EQ(read_file(default_packs / "nvi.db"), "nvi v1");
}

TEST_F(CopyShippedPacksTest, NothingToCopyPrintsNothingAndWritesNoVersion) {
  fs::remove(shipped / "nvi.db");
  fs::remove(shipped / "arc.db");
  write_file(shipped / "PACKS_VERSION", "2024.1");
  EXPECT_EQ(start({}, true), "");
  // Recording the tag without copying anything could make a later start with real packs look up to
  // date.
  EXPECT_FALSE(fs::exists(default_packs / "PACKS_VERSION"));
  // A missing shipped folder is just as quiet.
  fs::remove_all(shipped);
  EXPECT_EQ(start(tmp / "outro", false), "");
}

TEST_F(CopyShippedPacksTest, AFailedCopyIsReportedOnOneLine) {
  const fs::path data = tmp / "outro";
  // A plain file occupies the folder's place, so the copy cannot succeed; the error must end up in
  // the report and not escape as an exception.
  write_file(data / "packs", "um arquivo onde devia haver uma pasta");
  const std::string report = start(data, false);
  EXPECT_EQ(report.rfind("Kalamo: não foi possível copiar os pacotes: ", 0), 0u) << report;
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1);
}

TEST_F(CopyShippedPacksTest, ShippedIdsAreTheStemsOfDbFiles) {
  write_file(shipped / "com espaço.db", "");
  write_file(shipped / "x.DB", "");
  // Looser than the scan of installed packs: "com espaço" is no valid pack id but is still
  // returned, while the upper-case extension is not recognised.
  EXPECT_EQ(shipped_pack_ids(shipped), (std::set<std::string>{"arc", "com espaço", "nvi"}));
  // A folder that does not exist and no folder at all both give an empty set, not an error.
  EXPECT_TRUE(shipped_pack_ids(tmp / "nada").empty());
  EXPECT_TRUE(shipped_pack_ids(std::nullopt).empty());
}

}  // namespace
}  // namespace kalamo::host
