#pragma once
// The daily reading reminder's rules: its stored settings and when it is due. The content comes
// from the study service (reminderContent); showing it is the desktop shell's.

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::host {

struct ReminderSettings {
  bool enabled = false;
  std::string time = "07:00";  // HH:MM, 00:00 to 23:59

  bool operator==(const ReminderSettings&) const = default;
};

// Minutes since midnight of an "HH:MM" text, or none when it is not in that form.
std::optional<int> reminderMinutes(std::string_view time);

// The stored value (device key "kalamo.reminder"), read forgivingly: a missing, unreadable or
// malformed value, or a time not in HH:MM, gives the default; `enabled` counts only when true.
ReminderSettings readReminderSettings(const std::optional<std::string>& stored);
nlohmann::json toJson(const ReminderSettings& settings);

// A moment as the device's clock and time zone see it.
struct LocalMoment {
  std::string date;  // YYYY-MM-DD
  int minutes = 0;   // since local midnight
};
LocalMoment localMoment(std::chrono::system_clock::time_point now);

// Due when the time is valid, the reminder has not fired today, and now is within the 30 minutes
// from the chosen time (a program opened up to 30 minutes late still reminds, once a day).
bool isReminderDue(const LocalMoment& now, std::string_view time,
                   const std::optional<std::string>& lastFiredDate);

}  // namespace kalamo::host
