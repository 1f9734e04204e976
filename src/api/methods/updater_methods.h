#pragma once
// The `updater.*` methods: the desktop program's self-update, run on worker threads so that the
// study thread never waits on the network. Outside the desktop program (no Updates given) there
// is nothing to check and installing is unavailable. The found release, the last check and the
// snooze live in device storage.
//   updater.state     → {available, mode: "user" | "system" | null, version, systemText}
//                       (systemText: the sentence shown instead of installing, for a system
//                       install; else null)
//   updater.check     → the release found or null; always checks, records the check and the
//                       found release (the update panel's button)
//   updater.autoCheck → the release the update banner shows, or null: the stored one while newer
//                       than the running version, then a check when six hours have passed since
//                       the last; a snoozed version is not shown and a failed check is ignored
//   updater.snooze [version] → null; the banner hides that version until the next local midnight
//   updater.install   → null once the restart into the new version is under way; progress arrives
//                       as `kalamo:update-progress` events ({phase, downloaded, total, fraction,
//                       percent, downloadedText, totalText})
// A release is {version, notes, date, dateText}.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "api/device/device_store.h"
#include "api/event_bus.h"
#include "api/methods/registrar.h"
#include "api/study_workers.h"
#include "host/updater.h"

namespace kalamo::api {

struct Updates {
  host::UpdaterConfig config;
  // Starts the launcher of the new version and ends this program.
  std::function<void(const std::filesystem::path& launcher)> restart;
};

void addUpdaterMethods(Registrar& def, const std::optional<Updates>& updates, StudyWorkers& workers,
                       EventBus& events, DeviceStore& device);

}  // namespace kalamo::api
