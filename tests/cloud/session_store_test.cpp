// Where the session is kept: the record in device storage without its token, the token in the
// credential store, or only in memory for the run when no credential store answers.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "api/device/device_store.h"
#include "cloud/cloud_session.h"
#include "support/temp_dir.h"

namespace kalamo::cloud {
namespace {

class MapSecrets : public SecretStore {
 public:
  explicit MapSecrets(bool answers) : answers_(answers) {}
  std::optional<std::string> read(const std::string& key) override {
    // The count check comes first because operator[] would insert an empty entry for a missing
    // key, and the later check that the map is empty would then fail.
    if (!answers_ || !values.count(key)) return std::nullopt;
    return values[key];
  }
  bool write(const std::string& key, const std::string& secret) override {
    if (!answers_) return false;
    values[key] = secret;
    return true;
  }
  void remove(const std::string& key) override { values.erase(key); }
  std::map<std::string, std::string> values;

 private:
  bool answers_;
};

// The three functions hold the device store by reference, so it must outlive the session store
// built on them. The tests declare the device first for that reason.
SessionStore::Device deviceOf(api::DeviceStore& d) {
  return {[&d](const std::string& k) { return d.get(k); },
          [&d](const std::string& k, const std::string& v) { d.set(k, v); },
          [&d](const std::string& k) { d.remove(k); }};
}

// A file that cannot be opened reads as an empty string, so a check that some text is absent needs
// a second check that other text is there.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

CloudSession session(const std::string& token) {
  CloudSession s;
  s.server = "https://sync.exemplo.com";
  s.token = token;
  s.user = {{"id", "u1"}, {"email", "ana@exemplo.com"}};
  s.cursor = 4;
  return s;
}

TEST(SessionStore, TheTokenLivesInTheCredentialStoreNeverInDeviceStorage) {
  kalamo::testing::TempDir dir;
  const auto file = dir.path() / "device-storage.json";
  auto secrets = std::make_shared<MapSecrets>(true);
  {
    // This pair of stores ends with the block, so the later load can draw only on the file and the
    // shared secrets map.
    api::DeviceStore device(file);
    SessionStore store(deviceOf(device), secrets);
    store.save(session("segredo-123"));
    EXPECT_TRUE(store.tokenKeptOnDevice());
  }
  EXPECT_EQ(fileText(file).find("segredo-123"), std::string::npos);
  // Shows that the record was really written; without it the check above would also pass on an
  // empty file.
  EXPECT_NE(fileText(file).find("sync.exemplo.com"), std::string::npos);
  EXPECT_EQ(secrets->values[kTokenSecretKey], "segredo-123");

  // The next start finds both halves.
  api::DeviceStore device(file);
  SessionStore store(deviceOf(device), secrets);
  EXPECT_EQ(store.load(), session("segredo-123"));
  store.save(std::nullopt);
  EXPECT_EQ(store.load(), std::nullopt);
  EXPECT_TRUE(secrets->values.empty());
  EXPECT_FALSE(device.get(kSessionKey));
}

TEST(SessionStore, WithoutACredentialStoreTheSessionLastsOnlyThisRun) {
  for (const bool platformHasOne : {true, false}) {
    SCOPED_TRACE(platformHasOne ? "the store refuses" : "no store at all");
    kalamo::testing::TempDir dir;
    const auto file = dir.path() / "device-storage.json";
    // Both branches need the same pointer type; the null one stands for a platform without a
    // credential store.
    const auto secrets =
        platformHasOne ? std::make_shared<MapSecrets>(false) : std::shared_ptr<MapSecrets>();
    {
      api::DeviceStore device(file);
      SessionStore store(deviceOf(device), secrets);
      store.save(session("so-na-memoria"));
      EXPECT_FALSE(store.tokenKeptOnDevice());
      EXPECT_EQ(store.load(), session("so-na-memoria"));
      // Later saves (sync progress) keep it in memory.
      CloudSession later = session("so-na-memoria");
      later.cursor = 8;
      store.save(later);
      EXPECT_EQ(store.load()->cursor, 8);
    }
    EXPECT_EQ(fileText(file).find("so-na-memoria"), std::string::npos);
    api::DeviceStore device(file);
    // A new session store has nothing in memory, as after a restart.
    SessionStore store(deviceOf(device), secrets);
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_FALSE(device.get(kSessionKey));  // the record without its token is gone too
  }
}

TEST(SessionStore, AnUnreadableRecordIsNoSession) {
  kalamo::testing::TempDir dir;
  api::DeviceStore device(dir.path() / "device-storage.json");
  auto secrets = std::make_shared<MapSecrets>(true);
  // With a token in place, a missing token cannot be the reason that load finds no session.
  secrets->values[kTokenSecretKey] = "t";
  SessionStore store(deviceOf(device), secrets);
  for (const char* text :
       {"{não é json", "[]", R"({"server": 3})", R"({"server": "x", "cursor": "1"})"}) {
    device.set(kSessionKey, text);
    EXPECT_EQ(store.load(), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace kalamo::cloud
