#pragma once
// What the daily reading reminder says on a given local day: today's reading of the first
// unfinished plan the user follows, nothing when that reading is already done, or the verse of
// the day when no plan is under way.

#include <nlohmann/json.hpp>
#include <string>

#include "data/study_data.h"

namespace kalamo::data {

// {title, body}, or null when today's plan reading is done. `today` is YYYY-MM-DD.
nlohmann::json reminderContent(StudyData& data, const std::string& today);

}  // namespace kalamo::data
