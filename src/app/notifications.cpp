/*
 * Shows desktop notifications over the D-Bus session bus and gives the page methods for it.
 * Permission here means that a notification service is registered on the bus; showing a
 * notification blocks until that service answers.
 */
#include "app/notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <stdexcept>

namespace kalamo::app {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

QString notificationPermission() {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  // The order matters: interface() can be null without a connection, so it is tested before use.
  const bool there = bus.isConnected() && bus.interface() &&
                     bus.interface()->isServiceRegistered(kService).value();
  return there ? QStringLiteral("granted") : QStringLiteral("denied");
}

bool showNotification(const QString& title, const QString& body) {
  // Below, 0 as the id to replace makes a new notification, and -1 leaves its time on screen to
  // the service.
  QDBusMessage notify =
      QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                     kService, QStringLiteral("Notify"));
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
  notify << QStringLiteral("Kalamo") << 0u << QStringLiteral("app.kalamo.Kalamo") << title << body
         << QStringList() << QVariantMap() << -1;
  // Waits at most 5000 ms; a time-out yields an error message, hence false.
  const QDBusMessage answer = QDBusConnection::sessionBus().call(notify, QDBus::Block, 5000);
  return answer.type() == QDBusMessage::ReplyMessage;
}

void addNotificationMethods(api::MethodTable& table) {
  const auto permission = [](const nlohmann::json&) -> nlohmann::json {
    return notificationPermission().toStdString();
  };
  table.add("notifications.permission", permission);
  table.add("notifications.request", permission);
  table.add("notifications.show", [](const nlohmann::json& args) -> nlohmann::json {
    // A missing or non-string argument becomes empty text: ["Oi"] gives the title "Oi" and an
    // empty body.
    const auto text = [&](std::size_t i) {
      return args.is_array() && args.size() > i && args[i].is_string()
                 ? QString::fromStdString(args[i].get<std::string>())
                 : QString();
    };
    if (!showNotification(text(0), text(1)))
      throw std::runtime_error("Não foi possível mostrar a notificação.");
    return nullptr;
  });
}

}  // namespace kalamo::app
