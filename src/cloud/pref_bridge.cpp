/*
 * Reconciles the page's preferences with the database in one pass: it reads the stored values and
 * the list of keys already offered, writes the device values that are due, then saves the longer
 * list.
 */
#include "cloud/pref_bridge.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <set>

#include "text/json_input.h"

namespace kalamo::cloud {

namespace {

// The moved-key list; unreadable or absent reads as empty.
std::set<std::string> loadMoved(const PrefBridgeBackend& backend) {
  std::set<std::string> moved;
  try {
    const auto stored = backend.loadDevice(kPrefsMovedKey);
    if (!stored) return moved;
    const auto list = text::parseJsonInput(*stored, text::kDeviceFileJsonMaxBytes);
    if (!list.is_array()) return moved;
    // Entries that are not strings are skipped; the rest of the list still counts.
    for (const auto& key : list)
      if (key.is_string()) moved.insert(key.get<std::string>());
  } catch (const std::exception&) {
  }
  return moved;
}

}  // namespace

PrefValues migratePrefs(const PrefValues& local, const PrefBridgeBackend& backend) {
  try {
    std::vector<std::string> keys;
    for (const auto& entry : local) keys.push_back(entry.first);
    const PrefValues stored = backend.getPrefs(keys);
    std::set<std::string> moved = loadMoved(backend);

    PrefValues result;
    for (const auto& [key, localValue] : local) {
      const auto found = stored.find(key);
      std::optional<std::string> value = found == stored.end() ? std::nullopt : found->second;
      // A device value "dark" is written only if its key was never offered and the database has
      // none. Once offered, a value later cleared in the database stays cleared.
      if (!moved.contains(key) && !value && localValue) {
        backend.setPref(key, localValue);
        value = localValue;
      }
      // Marked even when nothing was written, so that each key is offered only once.
      moved.insert(key);
      result[key] = value;
    }

    try {
      backend.saveDevice(kPrefsMovedKey, nlohmann::json(moved).dump());
    } catch (const std::exception&) {
      // the list is offered again next time; the database already holds the values
    }
    return result;
  } catch (const std::exception&) {
    // The list was not saved on this path, so the keys are offered again next time; values already
    // written are then found in the database and kept.
    return local;
  }
}

void savePrefQuietly(const PrefBridgeBackend& backend, const std::string& key,
                     const std::optional<std::string>& value) {
  try {
    backend.setPref(key, value);
  } catch (const std::exception&) {
  }
}

}  // namespace kalamo::cloud
