#include "app/updates.h"

#include <cstdlib>
#include <string>

namespace kalamo::app {

namespace {

std::string setting(const char* name, const char* built) {
  const char* value = std::getenv(name);
  return value && *value ? value : built;
}

}  // namespace

api::Updates desktopUpdates(std::function<void(const std::filesystem::path&)> restart) {
  host::UpdaterConfig config;
  config.feedUrl = setting("KALAMO_UPDATE_FEED", KALAMO_UPDATE_FEED);
  config.publicKey = setting("KALAMO_UPDATE_PUBKEY", KALAMO_UPDATE_PUBKEY);
  config.runningVersion = KALAMO_VERSION;
  config.install = host::UserInstall::ofRunningProgram();
  return {std::move(config), std::move(restart)};
}

}  // namespace kalamo::app
