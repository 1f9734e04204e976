#pragma once
// When the update banner looks for a release and what it and the update panel write: the
// six-hour rule between automatic checks, "Depois" hiding one version until the next local
// midnight, the stored release found last, and the size and date texts of their lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/updater.h"

namespace kalamo::host {

// Device keys of the update state.
inline constexpr const char* kUpdateLastCheckKey = "kalamo:update:last-check";
inline constexpr const char* kUpdateFoundKey = "kalamo:update:found";
inline constexpr const char* kUpdateSnoozeKey = "kalamo:update:snooze";

inline constexpr std::int64_t kUpdateCheckIntervalMs = 6LL * 60 * 60 * 1000;

// True when the stored last check (milliseconds as decimal text) is missing, not a number, not
// positive, or at least six hours before `nowMs`.
bool isUpdateCheckDue(const std::optional<std::string>& lastCheck, std::int64_t nowMs);

// The start of the local calendar day after `nowMs`, in milliseconds.
std::int64_t nextLocalMidnightMs(std::int64_t nowMs);

// The stored snooze of `version` until the next local midnight.
std::string snoozeValue(std::string_view version, std::int64_t nowMs);
// True when the stored snooze names exactly `version` and `nowMs` is before its end.
bool isSnoozed(const std::optional<std::string>& stored, std::string_view version,
               std::int64_t nowMs);

// A stored release ({version, notes, date}), or none when the value does not read as one.
std::optional<UpdateInfo> readStoredUpdate(const std::optional<std::string>& stored);

// "512 KB" below one mebibyte (at least 1), else mebibytes with at most one decimal in
// Brazilian form: "1,5 MB", "12 MB", "1.024 MB".
std::string updateSizeText(std::uint64_t bytes);

// "2026-12-20" as "20/12/2026".
std::string updateDateText(std::string_view date);

// The release as the page shows it: UpdateInfo plus `dateText` (null without a date).
nlohmann::json noticeJson(const UpdateInfo& info);
// The progress as the page shows it: UpdateProgress plus `percent` (whole number, null while
// the total is unknown), `downloadedText` and `totalText` (null while unknown).
nlohmann::json noticeJson(const UpdateProgress& progress);

}  // namespace kalamo::host
