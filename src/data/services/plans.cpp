#include "data/services/plans.h"

#include "data/repos/plans_repo.h"

namespace kalamo::data {

std::vector<text::PlanProgress> getPlanProgress(StudyData& data) {
  if (data.empty()) return {};
  return data.plans->progress();
}

void startPlan(StudyData& data, const std::string& planId, const std::string& today) {
  data.needPacks();
  data.plans->start(planId, today);
}

void stopPlan(StudyData& data, const std::string& planId) {
  data.needPacks();
  data.plans->stop(planId);
}

void setPlanDay(StudyData& data, const std::string& planId, std::int64_t day, bool read,
                const std::string& today) {
  data.needPacks();
  data.plans->setDay(planId, day, read, today);
}

}  // namespace kalamo::data
