/*
 * Passes reading state and preferences to the settings repository, calling needPacks first except
 * in setPref, which tolerates the empty state.
 */
#include "data/services/prefs.h"

namespace kalamo::data {

std::vector<std::string> markStorySeen(StudyData& data, const std::string& date,
                                       const std::string& storyId) {
  data.needPacks();
  return data.settings->markStorySeen(date, storyId);
}

void saveLastRead(StudyData& data, const std::string& ref,
                  const std::optional<std::string>& version) {
  data.needPacks();
  data.settings->saveLastRead(ref, version);
}

SettingsRepo::Values getPrefs(StudyData& data, const std::vector<std::string>& keys) {
  data.needPacks();
  return data.settings->getPrefs(keys);
}

void setPref(StudyData& data, const std::string& key, const std::optional<std::string>& value) {
  // In the empty state the value is dropped without an error, so the caller gets no sign that
  // nothing was stored.
  if (!data.empty()) data.settings->setPref(key, value);
}

}  // namespace kalamo::data
