// The daily reminder on a real, private session bus (the test runs under dbus-run-session): a
// notification service registered here, on a thread of its own, receives what Kalamo sends.

#include "host/reminder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QVariantMap>
#include <vector>

#include "api/core.h"
#include "app/notifications.h"
#include "app/reminder_scheduler.h"
#include "support/temp_dir.h"

namespace {

// Notify runs on the service's thread while the test reads from the main one, so both sides take
// the mutex.
class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  // Returns a copy made under the lock, which the caller can read while more notifications arrive.
  std::vector<std::pair<QString, QString>> received() {
    QMutexLocker lock(&mutex_);
    return received_;
  }

 public Q_SLOTS:
  // Qt matches a D-Bus call to this slot by name and argument types, so the unused parameters have
  // to stay. The returned id is the count so far, starting at 1.
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap&, int) {
    QMutexLocker lock(&mutex_);
    received_.emplace_back(summary, body);
    return static_cast<uint>(received_.size());
  }

 private:
  QMutex mutex_;
  std::vector<std::pair<QString, QString>> received_;
};

// Runs the event loop until `done` or five seconds pass.
template <class Done>
bool waitFor(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  // Asks once more, so a condition met just as the time ran out still counts.
  return done();
}

class Reminder : public ::testing::Test {
 protected:
  // A skip here leaves out the test body, but TearDown still runs and has to cope with a thread
  // that was never started.
  void SetUp() override {
    if (!QDBusConnection::sessionBus().isConnected())
      GTEST_SKIP() << "no session bus (run under dbus-run-session)";
  }
  // Puts the notification service on the bus, served from its own thread.
  void startService() {
    thread_.start();
    service_.moveToThread(&thread_);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "service");
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/Notifications", &service_,
                                   QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, so whoever sees the service on the bus
    // also finds its object.
    ASSERT_TRUE(bus.registerService("org.freedesktop.Notifications"));
  }
  // The thread must have finished before the fixture is destroyed, because destroying a running
  // QThread aborts the program.
  void TearDown() override {
    QDBusConnection::disconnectFromBus("service");
    thread_.quit();
    thread_.wait();
  }

  NotificationService service_;
  QThread thread_;
};

TEST_F(Reminder, WithoutANotificationServiceNotificationsAreNotAllowed) {
  EXPECT_EQ(kalamo::app::notificationPermission(), "denied");
  EXPECT_FALSE(kalamo::app::showNotification("Kalamo", "nada"));
}

TEST_F(Reminder, FiresOnceADayWithTheVerseOfTheDayWhenNoPlanIsUnderWay) {
  startService();
  EXPECT_EQ(kalamo::app::notificationPermission(), "granted");

  kalamo::testing::TempDir dir;
  kalamo::testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());
  kalamo::api::Core core(kalamo::api::CoreOptions{dir.path()});
  // The instant is taken once and feeds both the reminder time and the scheduler's clock, so the
  // reminder is due even if the real minute or day changes during the test. For example, 545
  // minutes gives "09:05".
  const auto now = std::chrono::system_clock::now();
  const auto local = kalamo::host::localMoment(now);
  char time[32];
  std::snprintf(time, sizeof time, "%02d:%02d", local.minutes / 60, local.minutes % 60);

  kalamo::app::ReminderScheduler scheduler(core, nullptr, [now] { return now; });
  core.device().set("kalamo.reminder", kalamo::host::toJson({false, time}).dump());
  scheduler.start();  // disabled: nothing
  // Only the stored setting changes between start() and this tick, so the tick has to pick up the
  // new value by itself.
  core.device().set("kalamo.reminder", kalamo::host::toJson({true, time}).dump());
  scheduler.tick();
  ASSERT_TRUE(waitFor([&] { return !service_.received().empty(); }));
  const auto first = service_.received().front();
  EXPECT_EQ(first.first, "Hora de ler a Bíblia");
  EXPECT_TRUE(first.second.startsWith("Versículo do dia: ")) << first.second.toStdString();
  EXPECT_EQ(core.device().get("kalamo.reminder-fired"), local.date);

  // Later ticks the same day do not fire again.
  scheduler.tick();
  scheduler.tick();
  // A condition that is never true spends the full five seconds, giving an unwanted second
  // notification time to arrive before the count is checked.
  waitFor([] { return false; });
  EXPECT_EQ(service_.received().size(), 1u);
  scheduler.stop();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "reminder_test.moc"
