#include "api/methods/updater_methods.h"

#include <memory>
#include <mutex>

#include "host/updater_error.h"

namespace kalamo::api {

using nlohmann::json;

namespace {

// One updater for the program; a check and an install never run at the same time.
struct Shared {
  explicit Shared(Updates u) : updates(std::move(u)), updater(updates.config) {}
  Updates updates;
  host::Updater updater;
  std::mutex busy;
};

}  // namespace

void addUpdaterMethods(MethodTable& table, const std::optional<Updates>& updates,
                       StudyWorkers& workers, EventBus& events) {
  const auto shared = updates ? std::make_shared<Shared>(*updates) : nullptr;

  table.add("updater.state", [shared](const json&) -> json {
    if (!shared) return {{"available", false}, {"mode", nullptr}, {"version", nullptr}};
    const auto& c = shared->updates.config;
    return {{"available", true},
            {"mode", c.install ? "user" : "system"},
            {"version", c.runningVersion}};
  });

  table.addAsync("updater.check", [shared, &workers](const json&, ReplyFn reply) {
    if (!shared) return reply(Reply::success(nullptr));
    workers.run([shared, reply]() -> StudyWorkers::Task {
      std::lock_guard lock(shared->busy);
      try {
        const auto found = shared->updater.check();
        reply(Reply::success(found ? host::toJson(*found) : json(nullptr)));
      } catch (const std::exception& e) {
        reply(Reply::failure(e.what()));
      }
      return nullptr;
    });
  });

  table.addAsync("updater.install", [shared, &workers, &events](const json&, ReplyFn reply) {
    if (!shared)
      return reply(Reply::failure(host::UpdaterError(host::UpdaterErrorKind::Unavailable).what()));
    workers.run([shared, reply, &events]() -> StudyWorkers::Task {
      std::lock_guard lock(shared->busy);
      try {
        const auto launcher = shared->updater.install([&events](const host::UpdateProgress& p) {
          events.emit("kalamo:update-progress", host::toJson(p));
        });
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
