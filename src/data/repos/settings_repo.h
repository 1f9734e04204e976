#pragma once
// Preferences that travel with the account (table settings): last passage read, reading
// appearance, chosen hymnal, home stories already seen. The store itself takes any key; the
// preference operations for the interface accept only the keys of a fixed list (plus
// "seen:YYYY-MM-DD"). A removed preference keeps its row with an empty value and deleted_at set.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/clock.h"
#include "data/db/database_client.h"

namespace kalamo::data {

class SettingsRepo {
 public:
  using Values = std::map<std::string, std::optional<std::string>>;

  explicit SettingsRepo(DatabaseClient& db, Clock clock = systemClock());

  // The value of the live row, or nothing.
  std::optional<std::string> get(const std::string& key);
  // Every key asked, with its value or nothing.
  Values getMany(const std::vector<std::string>& keys);
  // Inserts or overwrites, stamps updated_at, revives a removed key.
  void set(const std::string& key, const std::string& value);
  // Tombstones the live row (value "", updated_at = deleted_at = now); nothing when none.
  void remove(const std::string& key);

  // A key of the fixed list (last_ref, reading_theme, ...) or "seen:" + four, two and two digits.
  static bool isAllowedPrefKey(std::string_view key);

  // The preference operations of the study service.
  // Values of the allowed keys among those asked; other keys are left out of the map.
  Values getPrefs(const std::vector<std::string>& keys);
  // Ignored for a key not allowed; nothing removes the preference, a value sets it.
  void setPref(const std::string& key, const std::optional<std::string>& value);
  // Adds the story to the ones seen on `date` (YYYY-MM-DD) and returns them all, in the order
  // first seen. Raises "Data inválida: {date}" or "Story inválido: {id}".
  std::vector<std::string> markStorySeen(const std::string& date, const std::string& storyId);
  // Stores the trimmed reference under last_ref and the version under last_version, each only
  // when it changed (reading the same passage again makes no change to sync). Raises
  // "Referência vazia." for a blank reference.
  void saveLastRead(const std::string& ref, const std::optional<std::string>& version = {});

 private:
  DatabaseClient& db_;
  Clock clock_;
};

}  // namespace kalamo::data
