/*
 * Answers the update calls, with one updater and one mutex shared by all of them. State and snooze
 * are answered directly, while checking and installing run as worker jobs that take the mutex
 * first and return no continuation for the study thread. The lambdas hold the shared state through
 * a shared_ptr, so a detached job keeps it alive. Device storage links the calls: a check writes
 * the time and the release found, snooze writes the hidden version, and the automatic check reads
 * all three.
 */
#include "api/methods/updater_methods.h"

#include <memory>
#include <mutex>

#include "api/methods/registrar.h"
#include "host/update_notice.h"
#include "host/updater_error.h"
#include "host/versions.h"

namespace kalamo::api {

namespace {

// One updater for the program; a check and an install never run at the same time.
struct Shared {
  // Members are initialised in declaration order, so `updates` must stay above `updater`, which
  // reads the config already moved into it.
  explicit Shared(Updates u) : updates(std::move(u)), updater(updates.config) {}
  Updates updates;
  host::Updater updater;
  std::mutex busy;
};

// Wall-clock time, because the value is stored and compared again after a restart, where a steady
// clock may count from another origin.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Device storage failures never stop an update.
void store(DeviceStore& device, const char* key, const std::optional<std::string>& value) {
  // An empty value removes the key, so "nothing found" leaves no old release behind.
  try {
    if (value)
      device.set(key, *value);
    else
      device.remove(key);
  } catch (const std::exception&) {
  }
}

// Checks, records the check and the release found (or forgets the stored one).
std::optional<host::UpdateInfo> checkAndRecord(Shared& shared, DeviceStore& device) {
  // Must come first: when the check throws, neither key is written, so the stored release survives
  // and the failed attempt does not count as the last check.
  const auto found = shared.updater.check();
  store(device, host::kUpdateLastCheckKey, std::to_string(nowMs()));
  store(device, host::kUpdateFoundKey,
        found ? std::optional<std::string>(host::toJson(*found).dump()) : std::nullopt);
  return found;
}

json shown(const std::optional<host::UpdateInfo>& info) {
  return info ? host::noticeJson(*info) : json(nullptr);
}

}  // namespace

void addUpdaterMethods(Registrar& def, const std::optional<Updates>& updates, StudyWorkers& workers,
                       EventBus& events, DeviceStore& device) {
  // Null when no Updates were given; the handlers that use it test for that before starting a job.
  const auto shared = updates ? std::make_shared<Shared>(*updates) : nullptr;

  def.plain("updater.state", [shared](const A&) -> json {
    if (!shared)
      return {
          {"available", false}, {"mode", nullptr}, {"version", nullptr}, {"systemText", nullptr}};
    const auto& c = shared->updates.config;
    return {{"available", true},
            {"mode", c.install ? "user" : "system"},
            {"version", c.runningVersion},
            {"systemText", c.install ? json(nullptr) : json(host::kSystemInstallText)}};
  });

  def.async("updater.check", [shared, &workers, &device](const A&, ReplyFn reply) {
    if (!shared) return reply(Reply::success(nullptr));
    workers.run([shared, reply, &device]() -> StudyWorkers::Task {
      // Locked inside the job, so a check that waits for a running install holds up its own worker
      // and not the calling thread.
      std::lock_guard lock(shared->busy);
      try {
        reply(Reply::success(shown(checkAndRecord(*shared, device))));
      } catch (const std::exception& e) {
        reply(Reply::failure(e.what()));
      }
      return nullptr;
    });
  });

  def.async("updater.autoCheck", [shared, &workers, &device](const A&, ReplyFn reply) {
    if (!shared) return reply(Reply::success(nullptr));
    workers.run([shared, reply, &device]() -> StudyWorkers::Task {
      std::lock_guard lock(shared->busy);
      // Read after the lock is taken, so time spent waiting counts; the same instant then decides
      // both the snooze and whether a check is due.
      const std::int64_t now = nowMs();
      const auto visible = [&](const std::optional<host::UpdateInfo>& info) {
        return info && !host::isSnoozed(device.get(host::kUpdateSnoozeKey), info->version, now)
                   ? info
                   : std::nullopt;
      };
      // The release stored by an earlier check, while the running version has not caught up.
      auto stored = host::readStoredUpdate(device.get(host::kUpdateFoundKey));
      // Drops a release that is already installed: with 1.4.0 stored and 1.4.0 running the
      // comparison gives 0, so nothing is offered.
      if (stored &&
          host::compareVersions(stored->version, shared->updates.config.runningVersion) <= 0)
        stored.reset();
      if (!stored) store(device, host::kUpdateFoundKey, std::nullopt);
      // The stored release is the answer unless a check succeeds; a successful check replaces it
      // even with nothing, which replies null.
      std::optional<host::UpdateInfo> result = visible(stored);
      if (host::isUpdateCheckDue(device.get(host::kUpdateLastCheckKey), now)) {
        try {
          // The release is recorded before the snooze filter, so a snoozed one stays stored and
          // can be shown once the snooze ends.
          result = visible(checkAndRecord(*shared, device));
        } catch (const std::exception&) {
          // An automatic check that fails changes nothing and shows nothing new.
        }
      }
      reply(Reply::success(shown(result)));
      return nullptr;
    });
  });

  def.plain("updater.snooze", [&device](const A& a) -> json {
    const std::string version = a.text(0);
    // The version is kept together with the time, so the snooze applies to that release and can
    // run out. The reply is null even if the write fails.
    store(device, host::kUpdateSnoozeKey, host::snoozeValue(version, nowMs()));
    return nullptr;
  });

  def.async("updater.install", [shared, &workers, &events](const A&, ReplyFn reply) {
    if (!shared)
      return reply(Reply::failure(host::UpdaterError(host::UpdaterErrorKind::Unavailable).what()));
    workers.run([shared, reply, &events]() -> StudyWorkers::Task {
      std::lock_guard lock(shared->busy);
      try {
        const auto launcher = shared->updater.install([&events](const host::UpdateProgress& p) {
          events.emit("kalamo:update-progress", host::noticeJson(p));
        });
        // The reply goes out before the restart, which ends the program and could otherwise take
        // the answer with it.
        reply(Reply::success(nullptr));
        if (shared->updates.restart) shared->updates.restart(launcher);
      } catch (const std::exception& e) {
        reply(Reply::failure(e.what()));
      }
      return nullptr;
    });
  });
}

}  // namespace kalamo::api
