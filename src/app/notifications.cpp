/*
 * Looks for the notification service on the session bus and sends it notifications with a blocking
 * D-Bus call. The permission answer only asks the bus whether the service name is registered.
 * Showing does not ask first: a reply message counts as success, and anything else becomes an
 * exception for the method's caller.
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
  // The order matters: interface() can be null without a connection, so it is tested before it is
  // used.
  const bool there = bus.isConnected() && bus.interface() &&
                     bus.interface()->isServiceRegistered(kService).value();
  return there ? QStringLiteral("granted") : QStringLiteral("denied");
}

bool showNotification(const QString& title, const QString& body) {
  // The argument types must match the Notify signature: 0u is an unsigned id that replaces no
  // earlier notification, and -1 is a signed timeout left to the service.
  QDBusMessage notify =
      QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                     kService, QStringLiteral("Notify"));
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
  notify << QStringLiteral("Kalamo") << 0u << QStringLiteral("app.kalamo.Kalamo") << title << body
         << QStringList() << QVariantMap() << -1;
  // Blocks the calling thread for up to 5 seconds; a timeout comes back as an error message, hence
  // false.
  const QDBusMessage answer = QDBusConnection::sessionBus().call(notify, QDBus::Block, 5000);
  return answer.type() == QDBusMessage::ReplyMessage;
}

void addNotificationMethods(api::Registrar& def) {
  const auto permission = [](const api::ArgReader&) -> nlohmann::json {
    return notificationPermission().toStdString();
  };
  def.plain("notifications.permission", permission);
  def.plain("notifications.request", permission);
  def.plain("notifications.show", [](const api::ArgReader& a) -> nlohmann::json {
    // Lenient on purpose: a title or body that is not text shows as empty.
    const auto text = [&](std::size_t i) {
      return a.at(i).is_string() ? QString::fromStdString(a.at(i).get<std::string>()) : QString();
    };
    if (!showNotification(text(0), text(1)))
      throw std::runtime_error("Não foi possível mostrar a notificação.");
    return nullptr;
  });
}

}  // namespace kalamo::app
