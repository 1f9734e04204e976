// The pack panel's download against the real server: a pack whose bytes on the server no longer
// match the SHA-256 the list gave is refused, nothing of it is installed, and the Bible already
// installed keeps working; once the server holds the listed bytes again, the same entry installs.

#include <filesystem>
#include <fstream>

#include "cloud/cloud_fixture.h"

namespace kalamo::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class PackDownloadTest : public CloudTest {
 protected:
  void SetUp() override {
    if (!database_.skipReason().empty()) GTEST_SKIP() << database_.skipReason();
    writeBiblePack(packs_.path() / "kjv.db", "kjv", "en");
    startServer([&](server::ServerOptions& o) { o.packsDir = packs_.path(); });
    pointAtServer();
  }
  TempDir packs_;
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> installedIds(Device& d) {
  std::vector<std::string> ids;
  for (const auto& p : d.ok("packs.installed")) ids.push_back(p["id"]);
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST_F(PackDownloadTest, APackWhoseBytesNoLongerMatchTheListedDigestIsRefusedAndNothingChanges) {
  Device d;
  // The pack methods find the packs folder in the data directory in force at each call.
  const ScopedEnv here("KALAMO_DATA_DIR", d.dir().string());
  json entry;
  for (const auto& p : d.ok("cloud.packList"))
    if (p["id"] == "kjv") entry = p;
  ASSERT_TRUE(entry.is_object());
  const auto before = installedIds(d);
  ASSERT_EQ(before, std::vector<std::string>{"ara"});

  // The file on the server changes after the list was made, with the same size and time, so the
  // server still lists the old digest while it sends the new bytes.
  const fs::path file = packs_.path() / "kjv.db";
  const std::string original = readAll(file);
  const auto written = fs::last_write_time(file);
  std::string changed = original;
  changed[changed.size() / 2] ^= 0x5a;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << changed;
  fs::last_write_time(file, written);

  EXPECT_EQ(d.error("packs.download", {entry, address_}),
            "O arquivo baixado veio diferente do esperado. Tente de novo.");
  EXPECT_EQ(installedIds(d), before);
  EXPECT_FALSE(fs::exists(packFile(d.dir(), "kjv")));
  for (const auto& f : fs::directory_iterator(d.dir() / "packs"))
    EXPECT_EQ(f.path().filename().string().find("kjv"), std::string::npos) << f.path();
  // The Bible installed before still answers.
  EXPECT_EQ(d.ok("getPassage", {{{"ref", "João 3:16"}, {"version", nullptr}}})["ok"], true);

  std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
  fs::last_write_time(file, written);
  d.ok("packs.download", {entry, address_});
  auto after = before;
  after.push_back("kjv");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(installedIds(d), after);
}

}  // namespace
}  // namespace kalamo::testing
