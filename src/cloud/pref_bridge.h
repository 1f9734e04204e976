#pragma once
// Keeps the preferences the page holds on the device in step with the synced preference table.
// Each device value is offered to the database once (when the database has none); from then on
// the database is the source of truth and later changes are written through. The bridge never
// raises: reads fall back to the device's values, writes are fire-and-forget.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kalamo::cloud {

// Preference key -> value; none stands for "absent, use the default".
using PrefValues = std::map<std::string, std::optional<std::string>>;

// Device-storage key of the JSON list of keys whose device value was already offered.
inline constexpr const char* kPrefsMovedKey = "kalamo.prefs-moved";
// Window event raised when synced preferences changed under the page.
inline constexpr const char* kPrefsChangedEvent = "kalamo:prefs-changed";

// What the bridge uses; any of these may throw (no data open, storage unavailable).
struct PrefBridgeBackend {
  std::function<PrefValues(const std::vector<std::string>& keys)> getPrefs;
  std::function<void(const std::string& key, const std::optional<std::string>& value)> setPref;
  std::function<std::optional<std::string>(const std::string& key)> loadDevice;
  std::function<void(const std::string& key, const std::string& value)> saveDevice;
};

// The database values of the keys of `local`, after offering each device value not offered
// before to a database that has none. On any failure, `local` unchanged.
PrefValues migratePrefs(const PrefValues& local, const PrefBridgeBackend& backend);

// setPref, with any failure ignored.
void savePrefQuietly(const PrefBridgeBackend& backend, const std::string& key,
                     const std::optional<std::string>& value);

}  // namespace kalamo::cloud
