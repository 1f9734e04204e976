#pragma once
// Progress in the reading plans of the catalogue.

#include <cstdint>
#include <string>
#include <vector>

#include "data/study_data.h"
#include "text/plans_status.h"

namespace kalamo::data {

// An empty list in the empty state.
std::vector<text::PlanProgress> getPlanProgress(StudyData& data);
// These raise NoPacksError in the empty state.
void startPlan(StudyData& data, const std::string& planId, const std::string& today);
void stopPlan(StudyData& data, const std::string& planId);
void setPlanDay(StudyData& data, const std::string& planId, std::int64_t day, bool read,
                const std::string& today);

}  // namespace kalamo::data
