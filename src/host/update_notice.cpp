/*
 * Decides when an update check is due and whether a version is snoozed, and builds the texts the
 * update notice shows. The decisions take stored text and the current time as arguments, so
 * nothing is kept here between calls. Stored text that cannot be read is treated as absent: the
 * check is due, the version is not snoozed and no release is returned. The noticeJson functions
 * start from the toJson forms and add display fields to them.
 */
#include "host/update_notice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <regex>

#include "text/json_input.h"

namespace kalamo::host {

namespace {

std::optional<std::int64_t> wholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12a" and "12 " are refused, as is a number that overflows
  // 64 bits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<nlohmann::json> storedObject(const std::optional<std::string>& stored) {
  if (!stored) return std::nullopt;
  try {
    nlohmann::json value = text::parseJsonInput(*stored, 256 * 1024);
    if (value.is_object()) return value;
  } catch (const text::JsonInputError&) {
  }
  return std::nullopt;
}

// Groups thousands with "." as pt-BR writes them.
std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right so that earlier insertions do not shift later positions: "1234567"
  // becomes "1234.567" at 4, then "1.234.567" at 1.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ".");
  return digits;
}

}  // namespace

bool isUpdateCheckDue(const std::optional<std::string>& lastCheck, std::int64_t nowMs) {
  const auto last = lastCheck ? wholeNumber(*lastCheck) : std::nullopt;
  // The interval is 21600000 ms, and a difference of exactly that much is already due.
  return !last || *last <= 0 || nowMs - *last >= kUpdateCheckIntervalMs;
}

std::int64_t nextLocalMidnightMs(std::int64_t nowMs) {
  const std::time_t t = static_cast<std::time_t>(nowMs / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  // mktime normalizes an overflowing day, so 32 January becomes 1 February. Adding 24 hours
  // instead would miss midnight on days when the clock changes.
  local.tm_mday += 1;
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;  // the next day may be on the other side of a clock change
  return static_cast<std::int64_t>(std::mktime(&local)) * 1000;
}

std::string snoozeValue(std::string_view version, std::int64_t nowMs) {
  return nlohmann::json{{"version", version}, {"until", nextLocalMidnightMs(nowMs)}}.dump();
}

bool isSnoozed(const std::optional<std::string>& stored, std::string_view version,
               std::int64_t nowMs) {
  const auto value = storedObject(stored);
  if (!value) return false;
  const auto v = value->find("version");
  const auto until = value->find("until");
  // The end is exclusive: at the stored midnight itself the version shows again.
  return v != value->end() && v->is_string() && v->get<std::string>() == version &&
         until != value->end() && until->is_number() && nowMs < until->get<double>();
}

std::optional<UpdateInfo> readStoredUpdate(const std::optional<std::string>& stored) {
  const auto value = storedObject(stored);
  if (!value) return std::nullopt;
  const auto version = value->find("version");
  // Only the version is required; notes or a date of the wrong form are dropped below and the
  // release is kept.
  if (version == value->end() || !version->is_string() || version->get<std::string>().empty())
    return std::nullopt;
  UpdateInfo info{version->get<std::string>(), "", std::nullopt};
  if (const auto notes = value->find("notes"); notes != value->end() && notes->is_string())
    info.notes = notes->get<std::string>();
  if (const auto date = value->find("date");
      date != value->end() && date->is_string() &&
      std::regex_match(date->get<std::string>(), std::regex(R"(\d{4}-\d{2}-\d{2})")))
    info.date = date->get<std::string>();
  return info;
}

std::string updateSizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  if (bytes < kMiB) {
    // Rounds to the nearest unit, halves up: 1536 bytes give "2 KB". The minimum below turns 0
    // bytes into "1 KB".
    const auto kb = static_cast<std::uint64_t>(std::llround(static_cast<double>(bytes) / 1024));
    return std::to_string(std::max<std::uint64_t>(1, kb)) + " KB";
  }
  // Rounding once, in tenths, lets a carry reach the whole part: 1572864 bytes give 15 and "1,5
  // MB", while 1.96 MiB gives 20 and "2 MB", with no ",0".
  const auto tenths =
      static_cast<std::uint64_t>(std::llround(static_cast<double>(bytes) * 10 / kMiB));
  std::string out = grouped(tenths / 10);
  if (tenths % 10 != 0) out += "," + std::to_string(tenths % 10);
  return out + " MB";
}

std::string updateDateText(std::string_view date) {
  // The fixed positions below need ten characters; text of another length is returned unchanged.
  if (date.size() != 10) return std::string(date);
  return std::string(date.substr(8, 2)) + "/" + std::string(date.substr(5, 2)) + "/" +
         std::string(date.substr(0, 4));
}

nlohmann::json noticeJson(const UpdateInfo& info) {
  nlohmann::json out = toJson(info);
  out["dateText"] = info.date ? nlohmann::json(updateDateText(*info.date)) : nullptr;
  return out;
}

nlohmann::json noticeJson(const UpdateProgress& progress) {
  nlohmann::json out = toJson(progress);
  // Derived from the fraction that toJson computed, so it is null for a total of zero as well as
  // an unknown one. One byte of three gives 33.
  out["percent"] = out["fraction"].is_number()
                       ? nlohmann::json(std::lround(out["fraction"].get<double>() * 100))
                       : nlohmann::json(nullptr);
  out["downloadedText"] = updateSizeText(progress.downloaded);
  out["totalText"] = progress.total ? nlohmann::json(updateSizeText(*progress.total)) : nullptr;
  return out;
}

}  // namespace kalamo::host
