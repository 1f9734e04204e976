#pragma once
// The preferences kept in the user database (synced) and the stories seen on the home screen.

#include <optional>
#include <string>
#include <vector>

#include "data/repos/settings_repo.h"
#include "data/study_data.h"

namespace kalamo::data {

// The ids seen that day, this one included. Raises NoPacksError in the empty state.
std::vector<std::string> markStorySeen(StudyData& data, const std::string& date,
                                       const std::string& storyId);
// Raises NoPacksError in the empty state.
void saveLastRead(StudyData& data, const std::string& ref,
                  const std::optional<std::string>& version);
// Raises NoPacksError in the empty state.
SettingsRepo::Values getPrefs(StudyData& data, const std::vector<std::string>& keys);
// Does nothing in the empty state.
void setPref(StudyData& data, const std::string& key, const std::optional<std::string>& value);

}  // namespace kalamo::data
