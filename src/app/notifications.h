#pragma once
// Desktop notifications through the freedesktop notification service on the session bus. On
// Linux nothing asks the user: notifications are allowed when a service is there to show them.

#include <QString>

#include "api/methods/registrar.h"

namespace kalamo::app {

// "granted" when a notification service is on the session bus, else "denied".
QString notificationPermission();

// Shows one notification from Kalamo; false when no service took it.
bool showNotification(const QString& title, const QString& body);

// The page's notification methods:
//   notifications.permission [] / notifications.request [] -> "granted" | "denied"
//   notifications.show [title, body] -> null, or the error "Não foi possível mostrar a
//   notificação."
void addNotificationMethods(api::Registrar& def);

}  // namespace kalamo::app
