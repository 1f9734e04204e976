/*
 * Reads and writes the daily reminder's settings as one JSON text in device storage. A save starts
 * from the stored settings and lays the given fields over them, so {"enabled": true} leaves the
 * stored time as it was.
 */
#include "api/methods/reminder_methods.h"

#include "api/methods/registrar.h"
#include "host/reminder.h"

namespace kalamo::api {

namespace {
constexpr const char* kReminderKey = "kalamo.reminder";
}

void addReminderMethods(Registrar& def, DeviceStore& device) {
  def.plain("reminder.settings", [&device](const A&) -> json {
    return host::toJson(host::readReminderSettings(device.get(kReminderKey)));
  });
  def.plain("reminder.save", [&device](const A& a) -> json {
    const json& asked = a.object(0);
    host::ReminderSettings settings = host::readReminderSettings(device.get(kReminderKey));
    if (const auto enabled = asked.find("enabled"); enabled != asked.end()) {
      // A bad enabled throws before device.set, so nothing is stored, whereas a bad time is passed
      // over.
      if (!enabled->is_boolean())
        throw ArgumentError("O lembrete precisa de enabled verdadeiro ou falso.");
      settings.enabled = enabled->get<bool>();
    }
    if (const auto time = asked.find("time"); time != asked.end()) {
      if (time->is_string() && host::reminderMinutes(time->get<std::string>()))
        settings.time = time->get<std::string>();
    }
    device.set(kReminderKey, host::toJson(settings).dump());
    return host::toJson(settings);
  });
}

}  // namespace kalamo::api
