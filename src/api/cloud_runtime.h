#pragma once
// The account and sync of this program, wired to the core: the session (record in device
// storage, token in the credential store), the sync engine whose network work runs on the
// caller's worker thread while every database step is handed to the study thread, the attachment
// transfer over this device's blob store, and the automatic scheduler with its timers, its window
// and network signals and the window events it raises (`kalamo:cloud-status`,
// `kalamo:cloud-synced`, `kalamo:prefs-changed`).

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "api/device/device_store.h"
#include "api/event_bus.h"
#include "api/study_thread.h"
#include "cloud/attachment_transfer.h"
#include "cloud/cloud_session.h"
#include "cloud/secret_store.h"
#include "cloud/sync_engine.h"
#include "cloud/sync_scheduler.h"
#include "cloud/timer_queue.h"
#include "data/attachments/blob_store.h"
#include "data/study_service.h"

namespace kalamo::api {

inline constexpr const char* kCloudStatusEvent = "kalamo:cloud-status";
inline constexpr const char* kCloudSyncedEvent = "kalamo:cloud-synced";

struct CloudOptions {
  // The platform's credential store; null where there is none (the token then stays in memory).
  std::shared_ptr<cloud::SecretStore> secrets;
  data::Clock clock = data::systemClock();
  std::int64_t delayMs = 5000;
  std::int64_t staleMs = 120000;
  std::int64_t intervalMs = 60000;
};

class CloudRuntime {
 public:
  CloudRuntime(data::StudyService& study, StudyThread& thread, data::BlobStore& blobs,
               DeviceStore& device, EventBus& events, CloudOptions options);
  // Stops the timers and closes the way to the study thread (a worker still running then fails
  // its database steps instead of touching a thread that is gone).
  ~CloudRuntime();
  CloudRuntime(const CloudRuntime&) = delete;
  CloudRuntime& operator=(const CloudRuntime&) = delete;

  cloud::SessionStore& sessions() { return sessions_; }
  cloud::SyncScheduler& scheduler() { return scheduler_; }
  // One whole run (single flight), its progress already adopted (none when the sign-in changed).
  cloud::SyncResult runSync(const cloud::CloudSession& session) { return engine_.runSync(session); }
  // The address in force (the panel's field, KALAMO_SYNC_SERVER, the build's default).
  std::string server() const;
  std::optional<std::string> lastSyncError() const;
  // Remembers a status (null for success) and raises `kalamo:cloud-status`.
  void reportStatus(const std::optional<std::string>& message);
  // Raises `kalamo:prefs-changed` when preferences came in, then `kalamo:cloud-synced`.
  void reportMerged(const data::MergeReport& report);
  // Signs out on this device (the session and its token go; local data stays).
  void forgetSession();

  // Window and network signals; each returns at once, the sync runs on the timer thread.
  void windowVisible(bool visible);
  // What the window last said: shown and not minimised.
  bool windowIsVisible() const { return visible_; }
  void networkBack();

  std::optional<data::StoredBlob> fetchAttachmentOnDemand(const std::string& id);

  data::BlobStore& blobs() { return blobs_; }
  DeviceStore& device() { return device_; }
  const data::Clock& clock() const { return options_.clock; }

  // Runs `fn(StudyData&)` on the study thread and waits for its result (or its exception). The
  // user's data is there even before any pack is installed.
  template <class Fn>
  auto onStudy(Fn fn) -> std::invoke_result_t<Fn, data::StudyData&> {
    using R = std::invoke_result_t<Fn, data::StudyData&>;
    auto work = [this, &fn]() -> R {
      const auto d = study_.open();
      d->needUserData();
      return fn(*d);
    };
    if (thread_.isCurrent()) return work();
    std::packaged_task<R()> task(work);
    std::future<R> done = task.get_future();
    {
      std::lock_guard lock(gate_->mutex);
      if (gate_->closed) throw std::runtime_error("O Kalamo está fechando.");
      thread_.post([&task] { task(); });
    }
    return done.get();
  }

 private:
  struct Gate {
    std::mutex mutex;
    bool closed = false;
  };
  cloud::SyncApi syncApi();
  void tick();

  data::StudyService& study_;
  StudyThread& thread_;
  data::BlobStore& blobs_;
  DeviceStore& device_;
  EventBus& events_;
  CloudOptions options_;
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  cloud::SessionStore sessions_;
  cloud::MissingPause pause_;
  cloud::OnDemandFetcher onDemand_;
  cloud::SyncEngine engine_;
  cloud::SyncScheduler scheduler_;
  mutable std::mutex statusMutex_;
  std::optional<std::string> lastError_;
  std::atomic<bool> visible_{false};
  cloud::TimerQueue timers_;  // last: stops first, while everything its timers use still exists
};

}  // namespace kalamo::api
