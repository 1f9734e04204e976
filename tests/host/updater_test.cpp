// Self-update of a per-user install, for real: bundles zipped here and signed with Debian's
// minisign, a feed and the bundle served over loopback HTTP, version A updated to B, and the
// launcher starting B afterwards. Every tampered or broken input ends in a classified error with A
// untouched.

#include "host/updater.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/pack_server.h"
#include "host/signing_support.h"
#include "host/updater_error.h"
#include "support/hostile_json.h"
#include "support/hostile_server.h"
#include "support/temp_dir.h"

namespace kalamo::host {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::base64;
using testing::readAll;

// The installed "program" is a shell script that prints its version, so running the launcher shows
// which version is in place.
std::string program(const std::string& version) { return "#!/bin/sh\necho " + version + "\n"; }

// A zip of {name, contents, unix mode}.
struct Entry {
  // One archive entry. The mode is a full Unix st_mode in octal: the default is a regular file
  // without execute permission, so a program entry has to pass 0100755 to be startable after
  // unpacking.
  std::string name, data;
  unsigned mode = 0100644;
};
// Writes the entries as a new archive, replacing an earlier file of the same name, which lets one
// test rebuild the bundle.
void writeZip(const fs::path& file, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_TRUE(z);
  for (const Entry& e : entries) {
    // The last argument, 0, leaves ownership of the buffer with the caller: libzip neither copies
    // nor frees it. The data is read during zip_close, so `entries` must stay alive and unchanged
    // until then.
    zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    const zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_OVERWRITE);
    ASSERT_GE(i, 0) << e.name;
    // Zip keeps Unix permissions in the upper 16 bits of the external attributes: 0100755 is
    // 0x81ED, stored as 0x81ED0000.
    zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, e.mode << 16);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// The members are public because the case tables use lambdas that change the fixture through an
// UpdaterTest&, which protected access would not allow from a derived test class.
class UpdaterTest : public ::testing::Test {
 public:
  // Builds the starting state in a fixed order: keys, installed version A, signed bundle, then the
  // feed. The bundle must precede the feed because feedFor copies the signature that bundle()
  // leaves behind.
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a machine without the tool reports
    // skipped tests and not failures.
    if (std::system("minisign -v >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "minisign is not installed";
    // Two key pairs: updater() hands out a.pub, so "b" gives well-formed signatures by the wrong
    // key. -W makes keys without a password, as a prompt would block the run.
    for (const char* k : {"a", "b"})
      run("minisign -G -W -p " + path(std::string(k) + ".pub") + " -s " +
          path(std::string(k) + ".key"));
    // Version A, installed as the first start of the per-user bundle leaves it.
    const fs::path a = install.versionDir("0.5.1");
    fs::create_directories(a);
    std::ofstream(a / "kalamo-desktop") << program("0.5.1");
    // A file made by ofstream has no execute permission, and the launcher has to run this one.
    fs::permissions(a / "kalamo-desktop", fs::perms::owner_all);
    install.switchTo("0.5.1");
    bundle({{"kalamo-desktop", program("0.6.0"), 0100755},
            {"resources/packs/PACKS_VERSION", "0.6.0\n"}});
    publish(feedFor("0.6.0"));
  }

  // Zips, signs with key `key` and the trusted comment `comment` (minisign's own when empty),
  // and serves the bundle of version B.
  void bundle(const std::vector<Entry>& entries, const std::string& key = "a",
              const std::string& comment = "Kalamo 0.6.0") {
    // Leaves `bytes`, `signature` and the served file describing the same archive. A feed
    // published earlier still carries the previous signature, so callers publish again after
    // rebuilding the bundle.
    const fs::path zip = dir.path() / "bundle.zip";
    writeZip(zip, entries);
    run("minisign -S -s " + path(key + ".key") + " -m " + zip.string() + " -x " +
        path("bundle.sig") + (comment.empty() ? "" : " -t '" + comment + "'"));
    bytes = readAll(zip);
    signature = base64(readAll(dir.path() / "bundle.sig"));
    server.serve("bundle.zip", bytes);
  }
  // Builds the feed from the signature held at the time of the call. The blanks around the notes
  // and the time in pub_date are there on purpose: the update test expects them trimmed to "Notas
  // novas." and "2026-12-20".
  json feedFor(const std::string& version) {
    return {
        {"version", version},
        {"notes", "  Notas novas.\n"},
        {"pub_date", "2026-12-20T10:00:00Z"},
        {"platforms",
         {{"linux-x86_64", {{"url", server.url("/files/bundle.zip")}, {"signature", signature}}},
          {"windows-x86_64", {{"url", "https://example.invalid/k.msi"}, {"signature", "x"}}}}}};
  }
  void publish(const json& feed) { server.serve("feed.json", feed.dump()); }

  // Reads feedPath and the public key when called, so a case must change feedPath first. Without a
  // target the updater stands for a system install.
  host::Updater updater(std::optional<UserInstall> target) {
    return host::Updater(
        {server.url(feedPath), readAll(dir.path() / "a.pub"), "0.5.1", std::move(target)});
  }
  // Returns what the launcher prints, or an empty string when it could not be started, which then
  // fails the comparison with a version.
  std::string launch() {
    std::string out;
    if (FILE* p = popen(install.launcher().c_str(), "r")) {
      char line[128];
      while (std::fgets(line, sizeof line, p)) out += line;
      pclose(p);
    }
    return out;
  }
  std::string path(const std::string& file) { return "'" + (dir.path() / file).string() + "'"; }
  // Runs a shell command quietly. The assertion names the failed command, but being fatal it
  // leaves just this helper and not the caller.
  void run(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  }

  // The order of these members matters: `install` is initialised from `dir`, so `dir` has to be
  // declared first.
  testing::TempDir dir;
  testing::PackServer server;
  UserInstall install{dir.path() / "app"};
  std::string bytes, signature;
  std::string feedPath = "/files/feed.json";
};

TEST_F(UpdaterTest, UpdatesAPerUserInstallFromASignedFeedAndTheLauncherStartsTheNewVersion) {
  // Establishes the starting point, so that the later "0.6.0" can only come from the update.
  ASSERT_EQ(launch(), "0.5.1\n");
  auto u = updater(install);
  const auto found = u.check();
  ASSERT_TRUE(found);
  EXPECT_EQ(toJson(*found),
            (json{{"version", "0.6.0"}, {"notes", "Notas novas."}, {"date", "2026-12-20"}}));

  std::vector<UpdateProgress> seen;
  // install returns the launcher's path, which stays the same across versions, and reports
  // progress from the first download report to the installing phase.
  const fs::path launcher = u.install([&](const UpdateProgress& p) { seen.push_back(p); });
  EXPECT_EQ(launcher, install.launcher());
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().phase, "baixando");
  EXPECT_EQ(seen.back().phase, "instalando");
  // The last report counts the whole bundle as both downloaded and total, so its fraction is
  // exactly 1.0 and needs no tolerance.
  EXPECT_EQ(seen.back().downloaded, bytes.size());
  EXPECT_EQ(seen.back().total, bytes.size());
  EXPECT_EQ(toJson(seen.back())["fraction"], 1.0);

  EXPECT_EQ(launch(), "0.6.0\n");
  // The archive holds no entry for the folders themselves, so this also shows that unpacking
  // creates resources/packs.
  EXPECT_EQ(readAll(install.versionDir("0.6.0") / "resources/packs/PACKS_VERSION"), "0.6.0\n");
  // Version A stays on disk beside B; the downloaded archive does not.
  EXPECT_TRUE(fs::exists(install.versionDir("0.5.1") / "kalamo-desktop"));
  EXPECT_FALSE(fs::exists(install.root() / "downloads" / "kalamo-0.6.0.zip"));
}

TEST_F(UpdaterTest, RefusesEveryTamperedOrBrokenInputAndLeavesTheRunningVersion) {
  using K = UpdaterErrorKind;
  // Each case damages one thing and leaves the rest valid, so the error kind shows which check
  // refused it.
  const struct {
    const char* what;
    std::function<void(UpdaterTest&)> arrange;
    K kind;
  } cases[] = {
      {"one flipped byte",
       [](UpdaterTest& t) {
         std::string tampered = t.bytes;
         // Flipping one bit keeps the length, so the size cannot give the change away; the feed
         // still carries the signature of the untouched bytes.
         tampered[tampered.size() / 2] ^= 0x01;
         t.server.serve("bundle.zip", tampered);
       },
       K::Signature},
      {"signed with another key",
       [](UpdaterTest& t) {
         t.bundle({{"kalamo-desktop", program("0.6.0"), 0100755}}, "b");
         t.publish(t.feedFor("0.6.0"));
       },
       K::Signature},
      {"no linux entry",
       [](UpdaterTest& t) {
         json feed = t.feedFor("0.6.0");
         // The Windows entry stays, so the feed is still a well-formed release, just not one for
         // this platform.
         feed["platforms"].erase("linux-x86_64");
         t.publish(feed);
       },
       K::NoRelease},
      {"feed gone", [](UpdaterTest& t) { t.feedPath = "/files/none.json"; }, K::NoRelease},
      {"server stops mid-download",
       [](UpdaterTest& t) {
         json feed = t.feedFor("0.6.0");
         feed["platforms"]["linux-x86_64"]["url"] = t.server.url("/cut/300000");
         t.publish(feed);
       },
       K::Other},
      {"a signed 0.6.0 offered as 99.0.0", [](UpdaterTest& t) { t.publish(t.feedFor("99.0.0")); },
       K::Signature},
      {"an older signed bundle offered as 0.6.0",
       [](UpdaterTest& t) {
         // The right key signs this one, so the signature itself holds; what disagrees with the
         // feed is the version in the trusted comment.
         t.bundle({{"kalamo-desktop", program("0.4.0"), 0100755}}, "a", "Kalamo 0.4.0");
         t.publish(t.feedFor("0.6.0"));
       },
       K::Signature},
      {"signed without naming its version",
       [](UpdaterTest& t) {
         // An empty comment drops -t, and minisign then writes its own default, which does not
         // name the version.
         t.bundle({{"kalamo-desktop", program("0.6.0"), 0100755}}, "a", "");
         t.publish(t.feedFor("0.6.0"));
       },
       K::Signature},
      {"the feed's size one byte short of the bundle",
       [](UpdaterTest& t) {
         json feed = t.feedFor("0.6.0");
         // Archive and signature are good here; the announced size alone is wrong, by one byte in
         // this case and in the next.
         feed["platforms"]["linux-x86_64"]["size"] = t.bytes.size() - 1;
         t.publish(feed);
       },
       K::Other},
      {"the feed's size one byte beyond the bundle",
       [](UpdaterTest& t) {
         json feed = t.feedFor("0.6.0");
         feed["platforms"]["linux-x86_64"]["size"] = t.bytes.size() + 1;
         t.publish(feed);
       },
       K::Other},
      {"archive writing outside its folder",
       [](UpdaterTest& t) {
         // Signature and version match, so it is the entry's path that has to stop the
         // installation.
         t.bundle({{"kalamo-desktop", program("0.6.0"), 0100755}, {"../../fora.txt", "escapou"}});
         t.publish(t.feedFor("0.6.0"));
       },
       K::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(*this);
    // Built after arrange, because updater() takes feedPath by value at this point.
    auto u = updater(install);
    try {
      // Called without check() before it: install reads the feed itself, which is why feed errors
      // surface here too.
      u.install({});
      ADD_FAILURE() << "installed";
    } catch (const UpdaterError& e) {
      // Compares the names of the kinds so that a failure prints readable text.
      EXPECT_EQ(updaterErrorKindName(e.kind()), updaterErrorKindName(c.kind)) << e.what();
    }
    EXPECT_EQ(launch(), "0.5.1\n");
    // Also catches a half-unpacked version folder, under whatever name it was left.
    for (const auto& version : fs::directory_iterator(install.root() / "versions"))
      EXPECT_EQ(version.path().filename(), "0.5.1");
    EXPECT_FALSE(fs::exists(dir.path() / "fora.txt"));
    EXPECT_FALSE(fs::exists(install.root() / "downloads" / "kalamo-0.6.0.zip"));
    // Put the good release back for the next case.
    feedPath = "/files/feed.json";
    // Rebuilding with the default key and comment undoes changes to the served bytes and the
    // signature; the feed must follow, since it carries the new signature.
    bundle({{"kalamo-desktop", program("0.6.0"), 0100755}});
    publish(feedFor("0.6.0"));
  }
}

// The limit is 1024 MB of 1,048,576 bytes. 1,500,000,000 bytes are 1430.5 MB, shown rounded as
// 1431.
TEST_F(UpdaterTest, NoByteOfABundleBeyondOneGibibyteIsWritten) {
  const std::string big = std::to_string(1'500'000'000);
  const struct {
    const char* what;
    const char* url;
    json size;  // the feed's, null for none
    const char* message;
  } cases[] = {
      {"announced so by the feed", "/files/bundle.zip", 1'500'000'000,
       "A versão 0.6.0 anuncia 1431 MB, mais do que os 1024 MB que uma atualização pode ter; ela "
       "foi recusada."},
      {"announced so by the server", "/generated/1500000000", nullptr,
       "O arquivo da versão 0.6.0 passa de 1024 MB; o download foi interrompido e nada foi "
       "instalado."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json feed = feedFor("0.6.0");
    feed["platforms"]["linux-x86_64"]["url"] = server.url(c.url);
    // Without a size in the feed, the server's answer is the first place where the length can
    // show.
    if (!c.size.is_null()) feed["platforms"]["linux-x86_64"]["size"] = c.size;
    publish(feed);
    auto u = updater(install);
    std::uint64_t downloaded = 0;
    try {
      // Keeps the highest count reported. It must stay 0, so the refusal has to come before any
      // received byte is reported.
      u.install([&](const UpdateProgress& p) { downloaded = std::max(downloaded, p.downloaded); });
      ADD_FAILURE() << "installed";
    } catch (const UpdaterError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(downloaded, 0u);
    EXPECT_EQ(launch(), "0.5.1\n");
  }
}

TEST_F(UpdaterTest, AFeedTooDeepTooLongOrTooSlowIsRefusedWithinTheCheckLimit) {
  using testing::HostileServer;
  // The long feed is valid JSON followed by two million blanks, so its length is what gets it
  // refused. The trickled one counts as Offline and not as NoRelease.
  const struct {
    const char* what;
    HostileServer::Script script;
    UpdaterErrorKind kind;
  } cases[] = {
      {"nested 200,000 deep", HostileServer::whole(200, testing::nestedArrays(200'000)),
       UpdaterErrorKind::NoRelease},
      {"2 MB of notes",
       HostileServer::whole(200, feedFor("0.6.0").dump() + std::string(2'000'000, ' ')),
       UpdaterErrorKind::NoRelease},
      {"trickled a byte at a time", HostileServer::trickledBody(std::chrono::milliseconds(100)),
       UpdaterErrorKind::Offline},
  };
  HostileServer feed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    feed.answer(c.script);
    // Built directly because updater() always points at the other server; the platform has to
    // match the key that feedFor uses.
    host::Updater u({feed.address() + "/feed.json", readAll(dir.path() / "a.pub"), "0.5.1", install,
                     "linux-x86_64", 1500});
    try {
      u.check();
      ADD_FAILURE() << "no error";
    } catch (const UpdaterError& e) {
      EXPECT_EQ(updaterErrorKindName(e.kind()), updaterErrorKindName(c.kind)) << e.what();
    }
  }
}

TEST_F(UpdaterTest, NothingNewerAndASystemInstallEachSaySo) {
  publish(feedFor("0.5.1"));
  auto same = updater(install);
  // An equal version is no update: check comes back empty without an error, while install throws.
  EXPECT_FALSE(same.check());
  try {
    same.install({});
    ADD_FAILURE();
  } catch (const UpdaterError& e) {
    EXPECT_STREQ(e.what(), "Não há atualização para instalar.");
  }

  publish(feedFor("0.6.0"));
  auto system = updater(std::nullopt);
  // A system install still learns of the new version; the refusal comes at install.
  EXPECT_TRUE(system.check());
  try {
    system.install({});
    ADD_FAILURE();
  } catch (const UpdaterError& e) {
    EXPECT_STREQ(e.what(), kSystemInstallText);
  }
  EXPECT_EQ(launch(), "0.5.1\n");
}

}  // namespace
}  // namespace kalamo::host
