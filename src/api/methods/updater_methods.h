#pragma once
// The `updater.*` methods: the desktop program's self-update, run on worker threads so that the
// study thread never waits on the network. Outside the desktop program (no Updates given) there
// is nothing to check and installing is unavailable.
//   updater.state   → {available, mode: "user" | "system" | null, version}
//   updater.check   → UpdateInfo or null
//   updater.install → null once the restart into the new version is under way; progress arrives
//                     as `kalamo:update-progress` events ({phase, downloaded, total, fraction})

#include <filesystem>
#include <functional>
#include <optional>

#include "api/event_bus.h"
#include "api/method_table.h"
#include "api/study_workers.h"
#include "host/updater.h"

namespace kalamo::api {

struct Updates {
  host::UpdaterConfig config;
  // Starts the launcher of the new version and ends this program.
  std::function<void(const std::filesystem::path& launcher)> restart;
};

void addUpdaterMethods(MethodTable& table, const std::optional<Updates>& updates,
                       StudyWorkers& workers, EventBus& events);

}  // namespace kalamo::api
