// Update signatures as Debian's minisign makes them: a key pair made here, files signed in the
// current (hashed) and the legacy form, and every way a tampered download or key must be refused.

#include "host/minisign.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/signing_support.h"
#include "support/temp_dir.h"

namespace kalamo::host {
namespace {

namespace fs = std::filesystem;
using testing::base64;
using testing::readAll;

void writeAll(const fs::path& p, const std::string& data) {
  std::ofstream(p, std::ios::binary) << data;
}

class Minisign : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("minisign -v >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "minisign is not installed";
    makeKey("a");
    makeKey("b");
    writeAll(dir.path() / "bundle.zip", std::string(300000, 'k') + "fim");
  }
  void makeKey(const std::string& name) {
    run("minisign -G -W -p " + q(name + ".pub") + " -s " + q(name + ".key"));
  }
  // Signs bundle.zip with key `name`; returns the .sig file's text.
  std::string sign(const std::string& name, bool legacy) {
    const fs::path sig = dir.path() / (name + (legacy ? ".legacy" : "") + ".sig");
    run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + q(name + ".key") + " -m " +
        q("bundle.zip") + " -x " + sig.string() + " -t 'Kalamo 0.6.0'");
    return readAll(sig);
  }
  MinisignKey key(const std::string& name) {
    const auto k = parseMinisignKey(readAll(dir.path() / (name + ".pub")));
    EXPECT_TRUE(k);
    return k.value_or(MinisignKey{});
  }
  std::string q(const std::string& file) { return "'" + (dir.path() / file).string() + "'"; }
  void run(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  }

  testing::TempDir dir;
};

TEST_F(Minisign, AcceptsBothSignatureFormsAndTheBase64WrappedTexts) {
  const fs::path bundle = dir.path() / "bundle.zip";
  const std::string pub = readAll(dir.path() / "a.pub");
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "hashed");
    const std::string sig = sign("a", legacy);
    EXPECT_NO_THROW(verifyMinisign(bundle, sig, key("a")));
    // As update settings and release feeds carry them: the whole file's text in Base64.
    const auto wrapped = parseMinisignKey(base64(pub));
    ASSERT_TRUE(wrapped);
    EXPECT_NO_THROW(verifyMinisign(bundle, base64(sig), *wrapped));
  }
  // The key line alone.
  EXPECT_TRUE(parseMinisignKey(pub.substr(pub.find('\n') + 1)));
}

TEST_F(Minisign, RefusesTamperedFilesSignaturesAndKeys) {
  const fs::path bundle = dir.path() / "bundle.zip";
  const std::string sig = sign("a", false), legacySig = sign("a", true);

  std::string flipped = readAll(bundle);
  flipped[1000] ^= 0x01;
  writeAll(dir.path() / "flipped.zip", flipped);
  EXPECT_THROW(verifyMinisign(dir.path() / "flipped.zip", sig, key("a")), SignatureError);
  EXPECT_THROW(verifyMinisign(dir.path() / "flipped.zip", legacySig, key("a")), SignatureError);

  // Signed with another key, checked with the configured one.
  EXPECT_THROW(verifyMinisign(bundle, sign("b", false), key("a")), SignatureError);

  // The trusted comment is signed too.
  std::string comment = sig;
  comment.replace(comment.find("Kalamo 0.6.0"), 12, "Kalamo 9.9.9");
  EXPECT_THROW(verifyMinisign(bundle, comment, key("a")), SignatureError);

  for (const std::string& bad : {std::string(), std::string("untrusted comment: x\n"),
                                 std::string("lixo"), sig.substr(0, sig.size() / 2)})
    EXPECT_THROW(verifyMinisign(bundle, bad, key("a")), SignatureError) << bad;
  EXPECT_THROW(verifyMinisign(dir.path() / "missing.zip", sig, key("a")), SignatureError);

  for (const std::string& bad : {std::string(), std::string("RWQ"), std::string("não é chave"),
                                 base64("untrusted comment: x\nAAAA\n")})
    EXPECT_FALSE(parseMinisignKey(bad)) << bad;
}

}  // namespace
}  // namespace kalamo::host
