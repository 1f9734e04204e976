// The updater methods as the page calls them: unavailable outside the desktop program, and in it
// a check whose failure reaches the page as its classified message while the automatic check
// fails silently; neither records a check that did not happen.

#include <gtest/gtest.h>

#include "api/core.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

using nlohmann::json;

TEST(UpdaterMethods, OutsideTheDesktopProgramThereIsNothingToCheckOrInstall) {
  testing::TempDir dir;
  Core core(CoreOptions{dir.path()});
  auto& calls = core.dispatcher();
  EXPECT_EQ(
      calls.call("updater.state", json::array()).value,
      (json{
          {"available", false}, {"mode", nullptr}, {"version", nullptr}, {"systemText", nullptr}}));
  const Reply check = calls.call("updater.check", json::array());
  EXPECT_TRUE(check.ok);
  EXPECT_TRUE(check.value.is_null());
  const Reply install = calls.call("updater.install", json::array());
  EXPECT_FALSE(install.ok);
  EXPECT_EQ(install.error, "A atualização automática só existe no app de desktop.");
}

TEST(UpdaterMethods, InTheDesktopProgramAFailedCheckGivesItsClassifiedMessage) {
  testing::TempDir dir;
  host::UpdaterConfig config;
  config.feedUrl = "http://127.0.0.1:9/feed.json";  // the discard port: nothing answers
  config.runningVersion = "0.5.1";
  Core core(CoreOptions{dir.path(), Updates{config, {}}});
  auto& calls = core.dispatcher();
  EXPECT_EQ(calls.call("updater.state", json::array()).value,
            (json{{"available", true},
                  {"mode", "system"},
                  {"version", "0.5.1"},
                  {"systemText",
                   "Este Kalamo foi instalado pelo sistema: as atualizações chegam "
                   "pelo gerenciador de pacotes."}}));
  const Reply check = calls.call("updater.check", json::array());
  EXPECT_FALSE(check.ok);
  EXPECT_EQ(check.error,
            "Sem conexão com a internet (ou o servidor não respondeu). Tente de novo mais tarde.");
  const Reply automatic = calls.call("updater.autoCheck", json::array());
  EXPECT_TRUE(automatic.ok) << automatic.error;
  EXPECT_TRUE(automatic.value.is_null());
  EXPECT_FALSE(core.device().get("kalamo:update:last-check"));
  EXPECT_FALSE(core.device().get("kalamo:update:found"));
}

}  // namespace
}  // namespace kalamo::api
