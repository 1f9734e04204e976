/*
 * Wires cloud synchronisation to the local study data, the device store and the event bus. The
 * scheduler decides when to run and calls the engine, which reads and merges records through
 * onStudy and moves attachments with a session loaded from the device store. Window, network and
 * interval signals reach the scheduler through timers_, and its results come back as events.
 * Attachments missing locally can also be fetched one at a time, outside a scheduled run.
 */
#include "api/cloud_runtime.h"

#include "cloud/server_address.h"
#include "data/services/attachments.h"
#include "data/services/sync.h"

namespace kalamo::api {

namespace {

cloud::SessionStore::Device deviceOf(DeviceStore& device) {
  // The three callbacks hold a reference, so the device store must outlive the session store built
  // from them.
  return {[&device](const std::string& key) { return device.get(key); },
          [&device](const std::string& key, const std::string& value) { device.set(key, value); },
          [&device](const std::string& key) { device.remove(key); }};
}

}  // namespace

// The engine asks the scheduler for another run and the scheduler runs the engine, so each refers
// to the other. This works because the lambdas reach the members through this when called, not
// when created. The options parameter is moved from first, so everything after it reads options_.
CloudRuntime::CloudRuntime(data::StudyService& study, StudyThread& thread, data::BlobStore& blobs,
                           DeviceStore& device, EventBus& events, CloudOptions options)
    : study_(study),
      thread_(thread),
      blobs_(blobs),
      device_(device),
      events_(events),
      options_(std::move(options)),
      sessions_(deviceOf(device), options_.secrets),
      engine_({
          .api = syncApi(),
          .purgeOrphans = [this] { onStudy(data::purgeOrphanAttachments); },
          .transfer =
              [this](const cloud::CloudSession& session) {
                cloud::TransferDeps deps;
                deps.state = [this] { return onStudy(data::getAttachmentSyncState); };
                deps.blobs = &blobs_;
                // The flag goes back through onStudy, like every other use of the study data here,
                // rather than being written directly by the transfer.
                deps.markInDatabase = [this](const std::string& id, bool bump) {
                  onStudy([&](data::StudyData& d) { data::markAttachmentUploaded(d, id, bump); });
                };
                deps.pause = &pause_;
                deps.now = options_.clock;
                return cloud::transferAttachments(session, deps);
              },
          .loadSession = [this] { return sessions_.load(); },
          .scheduleSoon = [this] { scheduler_.schedule(); },
          .joined = {},
          .now = options_.clock,
          .maxRequests = cloud::kMaxRequestsPerRun,
      }),
      scheduler_({
          .load = [this] { return sessions_.load(); },
          .save = [this](const std::optional<cloud::CloudSession>& s) { sessions_.save(s); },
          .run = [this](const cloud::CloudSession& s) { return engine_.runSync(s); },
          .now = options_.clock,
          .setTimer = [this](std::int64_t delay,
                             std::function<void()> fire) { return timers_.setTimer(delay, fire); },
          .clearTimer = [this](cloud::TimerId id) { timers_.clearTimer(id); },
          .onStatus = [this](const std::optional<std::string>& m) { reportStatus(m); },
          .onMerged = [this](const data::MergeReport& r) { reportMerged(r); },
          .delayMs = options_.delayMs,
          .staleMs = options_.staleMs,
      }) {
  // Starts the periodic chain; each tick sets the timer for the next.
  timers_.setTimer(options_.intervalMs, [this] { tick(); });
}

CloudRuntime::~CloudRuntime() {
  // A destructor's body runs before its members are destroyed, so the gate is already closed when
  // they go.
  std::lock_guard lock(gate_->mutex);
  gate_->closed = true;
}

cloud::SyncApi CloudRuntime::syncApi() {
  return {
      [this](std::int64_t after) {
        return onStudy([after](data::StudyData& d) { return data::exportSyncChanges(d, after); });
      },
      [this](const data::SyncFile& file, const data::MergeOptions& options) {
        return onStudy(
            [&](data::StudyData& d) { return data::mergeSyncRecords(d, file, options); });
      },
      [this] { return onStudy(data::unconfirmedSyncAttachments); },
  };
}

void CloudRuntime::tick() {
  // A hidden window skips the scheduler but keeps the chain alive, so ticks take effect again once
  // it is visible.
  if (visible_) scheduler_.resumed();
  timers_.setTimer(options_.intervalMs, [this] { tick(); });
}

std::string CloudRuntime::server() const {
  return cloud::configuredServer(device_.get(cloud::kServerFieldKey));
}

std::optional<std::string> CloudRuntime::lastSyncError() const {
  std::lock_guard lock(statusMutex_);
  return lastError_;
}

void CloudRuntime::reportStatus(const std::optional<std::string>& message) {
  {
    // The lock ends before the event goes out, so a listener that calls lastSyncError at once does
    // not block on this mutex.
    std::lock_guard lock(statusMutex_);
    lastError_ = message;
  }
  events_.emit(kCloudStatusEvent);
}

void CloudRuntime::reportMerged(const data::MergeReport& report) {
  // A merge that added and updated no preferences sends only the synced event.
  if (report.prefs.added + report.prefs.updated > 0) events_.emit("kalamo:prefs-changed");
  events_.emit(kCloudSyncedEvent);
}

void CloudRuntime::forgetSession() {
  sessions_.save(std::nullopt);
  // Clears the last error too, so a failure from the forgotten session is not still reported, and
  // emits the status event.
  reportStatus(std::nullopt);
}

void CloudRuntime::windowVisible(bool visible) {
  visible_ = visible;
  // A zero delay hands the call to the timers instead of running the scheduler inside the caller.
  // The value is captured, so a quick hide and show delivers both signals, not the latest one
  // twice.
  timers_.setTimer(0, [this, visible] {
    if (visible)
      scheduler_.resumed();
    else
      scheduler_.leaving();
  });
}

void CloudRuntime::networkBack() {
  timers_.setTimer(0, [this] { scheduler_.resumed(); });
}

std::optional<data::StoredBlob> CloudRuntime::fetchAttachmentOnDemand(const std::string& id) {
  // A local copy answers without touching the study data or the session.
  if (const auto stored = blobs_.getBlob(id)) return stored;
  const std::optional<data::Attachment> record =
      onStudy([&id](data::StudyData& d) -> std::optional<data::Attachment> {
        for (data::Attachment& a : data::getAttachments(d))
          if (a.id == id) return std::move(a);
        return std::nullopt;
      });
  // An id with no attachment record ends here, before any fetch is tried.
  if (!record) return std::nullopt;
  return onDemand_.fetch(*record, sessions_.load(), blobs_);
}

}  // namespace kalamo::api
