/*
 * Runs the reminder from a timer: a tick reads settings and clock, decides whether the reminder is
 * due, and asks the core's dispatcher for the content. The reply comes back through a queued call
 * to this object, which passes title and body to `show_`. `running_` gates both ends, the tick and
 * the final display.
 */
#include "app/reminder_scheduler.h"

#include <QPointer>

#include "app/notifications.h"
#include "host/reminder.h"

namespace kalamo::app {

namespace {
constexpr int kTickMs = 30'000;
}

ReminderScheduler::ReminderScheduler(api::Core& core, QObject* parent, Clock clock, Show show)
    : QObject(parent),
      core_(core),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      show_(show ? std::move(show) : Show([](const QString& title, const QString& body) {
        // The permission is asked first, so without a service showNotification is not called.
        return notificationPermission() == QStringLiteral("granted") &&
               showNotification(title, body);
      })) {
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &ReminderScheduler::tick);
}

void ReminderScheduler::start() {
  running_ = true;
  // `running_` must already be true here, or this first tick would return at once.
  tick();
  timer_.start();
}

void ReminderScheduler::stop() {
  running_ = false;
  timer_.stop();
}

void ReminderScheduler::tick() {
  if (!running_) return;
  auto& device = core_.device();
  const auto settings = host::readReminderSettings(device.get("kalamo.reminder"));
  if (!settings.enabled) return;
  const host::LocalMoment now = host::localMoment(clock_());
  if (!host::isReminderDue(now, settings.time, device.get("kalamo.reminder-fired"))) return;
  // Marked before the request, so a tick that comes while the reply is pending finds today already
  // fired.
  device.set("kalamo.reminder-fired", now.date);

  QPointer<ReminderScheduler> self(this);
  core_.dispatcher().invoke(
      "reminderContent", nlohmann::json::array({now.date}), [self](api::Reply reply) {
        if (!reply.ok || !reply.value.is_object()) return;
        const QString title = QString::fromStdString(reply.value.value("title", ""));
        const QString body = QString::fromStdString(reply.value.value("body", ""));
        // Back on this object's thread; a stopped scheduler shows nothing.
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, title, body] {
              if (self && self->running_) self->show_(title, body);
            },
            Qt::QueuedConnection);
      });
}

}  // namespace kalamo::app
