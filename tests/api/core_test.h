#pragma once
// The fixture of the method tests: a Core over a fresh temporary data directory, built at the
// first call, and the dispatcher calls the tests make through it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "api/core.h"
#include "data/study_packs.h"
#include "support/temp_dir.h"

namespace kalamo::api {

class CoreTest : public ::testing::Test {
 protected:
  Core& core() {
    if (!core_) core_ = std::make_unique<Core>(CoreOptions{dir_.path()});
    return *core_;
  }
  Reply call(const std::string& method, nlohmann::json args) {
    return core().dispatcher().call(method, std::move(args));
  }
  // The value of a call that must succeed.
  nlohmann::json ok(const std::string& method, nlohmann::json args = nlohmann::json::array()) {
    const Reply reply = call(method, std::move(args));
    EXPECT_TRUE(reply.ok) << method << ": " << reply.error;
    return reply.result();
  }
  // The message of a call that must fail.
  std::string error(const std::string& method, nlohmann::json args) {
    const Reply reply = call(method, std::move(args));
    EXPECT_FALSE(reply.ok) << method << " answered " << reply.value;
    return reply.error;
  }
  // packs/<file>.db in the data directory.
  std::filesystem::path pack(const std::string& file) const {
    return testing::packFile(dir_.path(), file);
  }

  testing::TempDir dir_;
  testing::ScopedEnv env_{"KALAMO_DATA_DIR", dir_.path().string()};
  std::unique_ptr<Core> core_;
};

}  // namespace kalamo::api
