#pragma once
// The composition point shared by every front end (`kalamo serve`, `kalamo-desktop`, tests):
// one event bus, the device storage and the dispatcher over the table of every method the page
// may call. Front ends build one Core; every call goes through dispatcher() and every kalamo:*
// event comes from events(). Besides those two, a front end reads device() for the storage
// snapshot the page gets before its first script (and the desktop's reminder), and the desktop
// tells cloud() when the window shows or hides and when the network comes back.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "api/cloud_runtime.h"
#include "api/device/device_store.h"
#include "api/dispatcher.h"
#include "api/event_bus.h"
#include "api/method_table.h"
#include "api/methods/registrar.h"
#include "api/methods/updater_methods.h"
#include "api/study_workers.h"
#include "data/attachments/blob_store.h"
#include "data/study_service.h"
#include "host/databases.h"

namespace kalamo::api {

struct CoreOptions {
  // The data directory; none when it could not be resolved (device storage then stays in
  // memory and data methods report the resolution failure themselves).
  std::optional<std::filesystem::path> dataDir;
  // The desktop program's self-update; none elsewhere, where updating is unavailable.
  std::optional<Updates> updates = std::nullopt;
  // Methods only a front end can answer (the desktop program's notifications).
  std::function<void(Registrar&)> platformMethods = {};
  // Where generated files are saved; the user's Downloads folder when not given.
  std::function<std::filesystem::path()> downloadsFolder = {};
  // The account and sync: the platform's credential store (none: the token stays in memory for
  // the run), clock and scheduler delays.
  CloudOptions cloud = {};
  // True where a file the user chose can be kept between runs (the desktop program's dialog).
  bool canKeepFiles = false;
  // True for the command line, whose methods may name folders on this computer
  // (exportNotesMarkdown, importNotesMarkdown); never for a page.
  bool folderArguments = false;
  // Only the pack of this translation is opened when it holds it (`kalamo search --version`);
  // see data::StudyServiceOptions.
  std::optional<std::string> onlyTranslation = std::nullopt;
};

// The data directory in force, or none when it cannot be resolved.
std::optional<std::filesystem::path> dataDirectoryOrNone();

class Core {
 public:
  explicit Core(CoreOptions options);
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  EventBus& events() { return events_; }
  DeviceStore& device() { return device_; }
  Dispatcher& dispatcher() { return dispatcher_; }
  CloudRuntime& cloud() { return cloud_; }
  const CoreOptions& options() const { return options_; }

 private:
  MethodTable buildMethods();

  CoreOptions options_;
  EventBus events_;
  DeviceStore device_;
  host::Databases databases_;
  // Stamps user data with the same clock the sync runs by.
  data::StudyService study_{
      databases_, {.clock = options_.cloud.clock, .onlyTranslation = options_.onlyTranslation}};
  data::BlobStore blobs_;
  Dispatcher dispatcher_;  // its study thread drains before the rest goes away
  // Declared after the dispatcher so that it stops first: a download ending during shutdown
  // drops its continuation instead of posting to a study thread that is gone.
  StudyWorkers workers_{
      [this](StudyWorkers::Task task) { dispatcher_.studyThread().post(std::move(task)); }};
  // Last: its timers stop and its way to the study thread closes before anything else goes.
  CloudRuntime cloud_{study_, dispatcher_.studyThread(), blobs_, device_, events_, options_.cloud};
};

}  // namespace kalamo::api
