#pragma once
// What the client tests share: a kalamo-server in this process, and "devices" — each a Core over
// its own data directory with a small Bible installed, signed in through the same methods the
// page calls. The server stores on SQLite, or on a throwaway PostgreSQL cluster when
// KALAMO_CLOUD_BACKEND=postgresql (skipped where PostgreSQL is not installed).
//
// The data directory of the packs and the user database is read from KALAMO_DATA_DIR when the
// study service first opens, so each device sets it around its first call; after that its
// databases stay open for the device's lifetime.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/core.h"
#include "data/clock.h"
#include "data/study_packs.h"
#include "server/server_harness.h"
#include "support/temp_dir.h"

namespace kalamo::testing {

// Automatic runs wait ten minutes unless a test asks for less, so that they never overlap the
// runs a test starts itself.
inline api::CloudOptions manualSync() {
  api::CloudOptions o;
  o.delayMs = 600'000;
  return o;
}

class Device {
 public:
  explicit Device(api::CloudOptions cloud = manualSync()) {
    writeBiblePack(packFile(dir_.path(), "ara"), "ara");
    const ScopedEnv env("KALAMO_DATA_DIR", dir_.path().string());
    core_ = std::make_unique<api::Core>(api::CoreOptions{dir_.path(), std::nullopt, {}, {}, cloud});
    ok("getPrefs", {nlohmann::json::array({"reading_theme"})});  // opens the databases now
  }

  api::Reply call(const std::string& method, nlohmann::json args = nlohmann::json::array()) {
    return core_->dispatcher().call(method, std::move(args));
  }
  nlohmann::json ok(const std::string& method, nlohmann::json args = nlohmann::json::array()) {
    const api::Reply r = call(method, std::move(args));
    EXPECT_TRUE(r.ok) << method << ": " << r.error;
    return r.result();
  }
  std::string error(const std::string& method, nlohmann::json args = nlohmann::json::array()) {
    const api::Reply r = call(method, std::move(args));
    EXPECT_FALSE(r.ok) << method << " answered " << r.value;
    return r.error;
  }

  nlohmann::json signIn(const std::string& email, bool create,
                        const std::string& password = "senha-forte-1") {
    return ok("cloud.signIn", {{{"email", email}, {"password", password}, {"create", create}}});
  }
  nlohmann::json note(const std::string& body, int verse = 16) {
    return ok("createNote",
              {{{"book", 43}, {"chapter", 3}, {"verseStart", verse}, {"body", body}}});
  }
  // The live notes of the device, by body.
  std::vector<std::string> noteBodies() {
    std::vector<std::string> out;
    const nlohmann::json file = ok("exportSync");
    for (const auto& n : file["notes"])
      if (n["deletedAt"].is_null()) out.push_back(n["body"]);
    std::sort(out.begin(), out.end());
    return out;
  }

  api::Core& core() { return *core_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::unique_ptr<api::Core> core_;
};

inline Backend cloudBackend() {
  const char* chosen = std::getenv("KALAMO_CLOUD_BACKEND");
  return chosen && std::string(chosen) == "postgresql" ? Backend::Postgres : Backend::Sqlite;
}

class CloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!database_.skipReason().empty()) GTEST_SKIP() << database_.skipReason();
    startServer();
    pointAtServer();
  }
  void startServer(std::function<void(server::ServerOptions&)> tweak = {}) {
    server_ = std::make_unique<TestServer>(database_.url(), std::move(tweak));
    // The devices stamp with the wall clock; the server's clock starts there too, as it refuses
    // stamps far ahead of its own.
    server_->advance(data::systemNowMs() - TestServer::kStart);
    address_ = "http://127.0.0.1:" + std::to_string(server_->port());
  }
  Api api() const { return server_->api(); }

  TestDatabase database_{cloudBackend()};
  std::unique_ptr<TestServer> server_;
  std::string address_;
  std::unique_ptr<ScopedEnv> env_;
  // Every device of the test talks to this test's server.
  void pointAtServer() {
    env_.reset();  // restores the value before the test first, then sets the new one
    env_ = std::make_unique<ScopedEnv>("KALAMO_SYNC_SERVER", address_);
  }
};

}  // namespace kalamo::testing
