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
#include "support/temp_dir.h"

namespace kalamo::host {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::base64;
using testing::readAll;

// The tests use small shell scripts as the program, so starting the launcher prints the version
// that is really installed. The fixture creates two key pairs, installs 0.5.1, then zips, signs
// and serves 0.6.0 with a feed that points at it. The order matters: bundle() stores the signature
// that feedFor() copies into the feed, so a new bundle needs a newly published feed. Each test
// then builds an updater, calls check() or install(), and judges the outcome by launching again
// and looking at the files on disk.
std::string program(const std::string& version) { return "#!/bin/sh\necho " + version + "\n"; }

// A zip of {name, contents, unix mode}.
struct Entry {
  std::string name, data;
  // Octal Unix mode of a regular file, readable by all and not executable. The program entry
  // overrides it with 0100755.
  unsigned mode = 0100644;
};
// Returns void because the ASSERT macros leave the function with a plain return.
void writeZip(const fs::path& file, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_TRUE(z);
  for (const Entry& e : entries) {
    // The final 0 tells libzip not to free the buffer. It reads the bytes only in zip_close, so
    // the entries must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    const zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_OVERWRITE);
    ASSERT_GE(i, 0) << e.name;
    // Zip keeps the Unix mode in the upper 16 bits of the external attributes: 0100755 is 0x81ED
    // and is stored as 0x81ED0000. Without it the unpacked program would have no recorded execute
    // bit.
    zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, e.mode << 16);
  }
  ASSERT_EQ(zip_close(z), 0);
}

class UpdaterTest : public ::testing::Test {
 public:
  // A skip in SetUp also skips the test body, so a machine without minisign reports skipped tests
  // instead of failures.
  void SetUp() override {
    if (std::system("minisign -v >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "minisign is not installed";
    // Pair "a" is the one whose public key the updater receives; "b" exists to produce a
    // well-formed signature from the wrong key. -W leaves the secret key without a password, so no
    // command waits for input.
    for (const char* k : {"a", "b"})
      run("minisign -G -W -p " + path(std::string(k) + ".pub") + " -s " +
          path(std::string(k) + ".key"));
    // Version A, installed as the first start of the per-user bundle leaves it.
    const fs::path a = install.versionDir("0.5.1");
    fs::create_directories(a);
    // The temporary stream closes at the end of the statement, so the script is fully written
    // before its permissions change and it is started.
    std::ofstream(a / "kalamo-desktop") << program("0.5.1");
    fs::permissions(a / "kalamo-desktop", fs::perms::owner_all);
    install.switchTo("0.5.1");
    bundle({{"kalamo-desktop", program("0.6.0"), 0100755},
            {"resources/packs/PACKS_VERSION", "0.6.0\n"}});
    publish(feedFor("0.6.0"));
  }

  // Zips, signs with key `key` and serves the bundle of version B.
  void bundle(const std::vector<Entry>& entries, const std::string& key = "a") {
    const fs::path zip = dir.path() / "bundle.zip";
    writeZip(zip, entries);
    run("minisign -S -s " + path(key + ".key") + " -m " + zip.string() + " -x " +
        path("bundle.sig") + " -t 'Kalamo 0.6.0'");
    // Kept so that tests can derive a damaged copy and compare the progress totals with the real
    // size.
    bytes = readAll(zip);
    // The feed carries the whole signature file, comment lines included, as one base64 string.
    signature = base64(readAll(dir.path() / "bundle.sig"));
    server.serve("bundle.zip", bytes);
  }
  // Reads the current signature, so call it after bundle(). The padded notes and full timestamp
  // exercise the clean-up done by check(), and the Windows entry has an unusable address that
  // would make a wrong platform choice fail.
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

  // The running version is fixed at 0.5.1. The feed address is read at the time of the call, so a
  // test that changes feedPath must do so first. An empty target stands for an installation that
  // is not per-user.
  host::Updater updater(std::optional<UserInstall> target) {
    return host::Updater(
        {server.url(feedPath), readAll(dir.path() / "a.pub"), "0.5.1", std::move(target)});
  }
  // Runs the launcher through a shell and collects its standard output. If the pipe cannot be
  // opened the result is empty, which no expected version line equals.
  std::string launch() {
    std::string out;
    if (FILE* p = popen(install.launcher().c_str(), "r")) {
      char line[128];
      while (std::fgets(line, sizeof line, p)) out += line;
      pclose(p);
    }
    return out;
  }
  // Quoted because the result is pasted into shell commands and the temporary directory may
  // contain spaces.
  std::string path(const std::string& file) { return "'" + (dir.path() / file).string() + "'"; }
  void run(const std::string& command) {
    // A failed assertion marks the test as failed but returns only from run(); the caller carries
    // on.
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  }

  testing::TempDir dir;
  testing::PackServer server;
  // Must be declared after dir, since members are initialised in declaration order and this one
  // uses dir.path().
  UserInstall install{dir.path() / "app"};
  std::string bytes, signature;
  std::string feedPath = "/files/feed.json";
};

TEST_F(UpdaterTest, UpdatesAPerUserInstallFromASignedFeedAndTheLauncherStartsTheNewVersion) {
  ASSERT_EQ(launch(), "0.5.1\n");
  auto u = updater(install);
  const auto found = u.check();
  ASSERT_TRUE(found);
  // The notes arrive trimmed and the timestamp is cut to its date.
  EXPECT_EQ(toJson(*found),
            (json{{"version", "0.6.0"}, {"notes", "Notas novas."}, {"date", "2026-12-20"}}));

  std::vector<UpdateProgress> seen;
  // Each report is copied into the vector, so the whole sequence can be examined once install()
  // has returned.
  const fs::path launcher = u.install([&](const UpdateProgress& p) { seen.push_back(p); });
  EXPECT_EQ(launcher, install.launcher());
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().phase, "baixando");
  EXPECT_EQ(seen.back().phase, "instalando");
  EXPECT_EQ(seen.back().downloaded, bytes.size());
  EXPECT_EQ(seen.back().total, bytes.size());
  EXPECT_EQ(toJson(seen.back())["fraction"], 1.0);

  EXPECT_EQ(launch(), "0.6.0\n");
  EXPECT_EQ(readAll(install.versionDir("0.6.0") / "resources/packs/PACKS_VERSION"), "0.6.0\n");
  // The previous version stays on disk beside the new one, while the downloaded archive is
  // removed.
  EXPECT_TRUE(fs::exists(install.versionDir("0.5.1") / "kalamo-desktop"));
  EXPECT_FALSE(fs::exists(install.root() / "downloads" / "kalamo-0.6.0.zip"));
}

TEST_F(UpdaterTest, RefusesEveryTamperedOrBrokenInputAndLeavesTheRunningVersion) {
  using K = UpdaterErrorKind;
  // Each row damages one thing through the fixture and names the kind of error it must cause. The
  // closures take the fixture as a parameter because the table is built without capturing it.
  const struct {
    const char* what;
    std::function<void(UpdaterTest&)> arrange;
    K kind;
  } cases[] = {
      {"one flipped byte",
       [](UpdaterTest& t) {
         std::string tampered = t.bytes;
         // Flips one bit in a copy. The feed still carries the signature of the intact bundle, so
         // the download completes and verification fails.
         tampered[tampered.size() / 2] ^= 0x01;
         t.server.serve("bundle.zip", tampered);
       },
       K::Signature},
      {"signed with another key",
       [](UpdaterTest& t) {
         // The signature is valid for these bytes but was made by "b". The feed must be published
         // again, or it would still hold the signature of the earlier bundle.
         t.bundle({{"kalamo-desktop", program("0.6.0"), 0100755}}, "b");
         t.publish(t.feedFor("0.6.0"));
       },
       K::Signature},
      {"no linux entry",
       [](UpdaterTest& t) {
         json feed = t.feedFor("0.6.0");
         // The Windows entry remains, so the feed is well formed but offers nothing for this
         // platform.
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
      {"archive writing outside its folder",
       [](UpdaterTest& t) {
         // Signed with the accepted key, so verification passes and the refusal has to come from
         // handling the archive. The stray file is looked for after the attempt.
         t.bundle({{"kalamo-desktop", program("0.6.0"), 0100755}, {"../../fora.txt", "escapou"}});
         t.publish(t.feedFor("0.6.0"));
       },
       K::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(*this);
    auto u = updater(install);
    try {
      // install() is called without a preceding check() and with an empty progress callback; both
      // must work.
      u.install({});
      ADD_FAILURE() << "installed";
    } catch (const UpdaterError& e) {
      // Compares the names of the kinds so that a mismatch prints readable words.
      EXPECT_EQ(updaterErrorKindName(e.kind()), updaterErrorKindName(c.kind)) << e.what();
    }
    EXPECT_EQ(launch(), "0.5.1\n");
    EXPECT_FALSE(fs::exists(install.versionDir("0.6.0")));
    EXPECT_FALSE(fs::exists(dir.path() / "fora.txt"));
    EXPECT_FALSE(fs::exists(install.root() / "downloads" / "kalamo-0.6.0.zip"));
    // Put the good release back for the next case.
    feedPath = "/files/feed.json";
    // Rebuilt before publishing, because cases may have replaced the bundle, the signature or the
    // feed.
    bundle({{"kalamo-desktop", program("0.6.0"), 0100755}});
    publish(feedFor("0.6.0"));
  }
}

TEST_F(UpdaterTest, NothingNewerAndASystemInstallEachSaySo) {
  publish(feedFor("0.5.1"));
  auto same = updater(install);
  // An equal version is not an update, and install() then refuses with its own message instead of
  // reinstalling.
  EXPECT_FALSE(same.check());
  try {
    same.install({});
    ADD_FAILURE();
  } catch (const UpdaterError& e) {
    EXPECT_STREQ(e.what(), "Não há atualização para instalar.");
  }

  publish(feedFor("0.6.0"));
  auto system = updater(std::nullopt);
  // A system installation is still told about the new version; only install() refuses, with a text
  // that differs from the one for having nothing to install.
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
