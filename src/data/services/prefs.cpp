/*
 * Forwards preference and home-screen calls to the settings repository unchanged. needUserData
 * must come first in each function, because data.settings is then dereferenced with no check of
 * its own. Nothing is cached here, so every call reaches the repository.
 */
#include "data/services/prefs.h"

namespace kalamo::data {

std::vector<std::string> markStorySeen(StudyData& data, const std::string& date,
                                       const std::string& storyId) {
  data.needUserData();
  return data.settings->markStorySeen(date, storyId);
}

void saveLastRead(StudyData& data, const std::string& ref,
                  const std::optional<std::string>& version) {
  data.needUserData();
  data.settings->saveLastRead(ref, version);
}

SettingsRepo::Values getPrefs(StudyData& data, const std::vector<std::string>& keys) {
  data.needUserData();
  return data.settings->getPrefs(keys);
}

void setPref(StudyData& data, const std::string& key, const std::optional<std::string>& value) {
  data.needUserData();
  data.settings->setPref(key, value);
}

}  // namespace kalamo::data
