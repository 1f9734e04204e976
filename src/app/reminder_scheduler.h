#pragma once
// The daily reading reminder while the program is open: a tick at once and every 30 seconds
// reads the reminder settings from device storage and, when the reminder is due, marks today as
// fired (one attempt a day, even when nothing can be shown), asks the study service for today's
// content and shows it as a desktop notification when notifications are allowed.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "api/core.h"

namespace kalamo::app {

class ReminderScheduler : public QObject {
  Q_OBJECT
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // `show` displays a notification; the freedesktop one by default.
  using Show = std::function<bool(const QString& title, const QString& body)>;

  explicit ReminderScheduler(api::Core& core, QObject* parent = nullptr, Clock clock = {},
                             Show show = {});
  void start();
  void stop();
  void tick();

 private:
  api::Core& core_;
  Clock clock_;
  Show show_;
  QTimer timer_;
  bool running_ = false;
};

}  // namespace kalamo::app
