#pragma once
// The daily reminder's settings, kept in device storage under "kalamo.reminder":
//   reminder.settings []                → {enabled, time}, read forgivingly (default: off, 07:00)
//   reminder.save [{enabled, time}]     → the settings now stored; the whole record is written at
//                                         once, and a time that is not HH:MM keeps the stored one
// The content of a day's reminder is the study method `reminderContent`.

#include "api/device/device_store.h"
#include "api/methods/registrar.h"

namespace kalamo::api {

void addReminderMethods(Registrar& def, DeviceStore& device);

}  // namespace kalamo::api
