/*
 * Parses the stored reminder into settings and decides whether a local moment falls inside the
 * reminder's window. reminderMinutes is the one reader of times: readReminderSettings uses it to
 * reject a bad time and isReminderDue uses it to get the target minute. Nothing is remembered
 * between calls, so the caller supplies the date of the last firing.
 */
#include "host/reminder.h"

#include <ctime>

#include "text/json_input.h"

namespace kalamo::host {

std::optional<int> reminderMinutes(std::string_view time) {
  auto digit = [&](std::size_t i) { return time[i] >= '0' && time[i] <= '9'; };
  // The size test comes first, so digit never indexes past the end of a short text.
  if (time.size() != 5 || time[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4))
    return std::nullopt;
  const int hour = (time[0] - '0') * 10 + (time[1] - '0');
  const int minute = (time[3] - '0') * 10 + (time[4] - '0');
  if (hour > 23 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

ReminderSettings readReminderSettings(const std::optional<std::string>& stored) {
  if (!stored) return {};
  nlohmann::json value;
  try {
    value = text::parseJsonInput(*stored, 64 * 1024);
  } catch (const text::JsonInputError&) {
    return {};
  }
  if (!value.is_object()) return {};
  const auto time = value.find("time");
  // A bad time discards the whole value: enabled true with "7:00" gives a disabled reminder at
  // 07:00.
  if (time == value.end() || !time->is_string() || !reminderMinutes(time->get<std::string>()))
    return {};
  const auto enabled = value.find("enabled");
  return {enabled != value.end() && enabled->is_boolean() && enabled->get<bool>(),
          time->get<std::string>()};
}

nlohmann::json toJson(const ReminderSettings& settings) {
  return {{"enabled", settings.enabled}, {"time", settings.time}};
}

LocalMoment localMoment(std::chrono::system_clock::time_point now) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
  return {date, tm.tm_hour * 60 + tm.tm_min};
}

bool isReminderDue(const LocalMoment& now, std::string_view time,
                   const std::optional<std::string>& lastFiredDate) {
  const auto target = reminderMinutes(time);
  if (!target) return false;
  if (lastFiredDate && *lastFiredDate == now.date) return false;
  // The end is exclusive: "07:00" is minute 420, so minutes 420 to 449 are due and 450 is not.
  return now.minutes >= *target && now.minutes < *target + 30;
}

}  // namespace kalamo::host
