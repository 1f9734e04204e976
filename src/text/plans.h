#pragma once
// The fixed catalogue of reading plans: each plan's identity, its Portuguese name and description,
// and its readings day by day. Progress arithmetic lives in plans_status.h, dates in
// plans_calendar.h, the compact display of a day in plans_compact.h.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::text {

struct ReadingPlan {
  std::string id;           // ^[a-z0-9][a-z0-9-]{0,39}$
  std::string name;         // shown by the plans screen
  std::string description;  // shown by the plans screen
  std::string source;       // provenance note, shown nowhere
  // Day n of the plan is days[n - 1]; each reading is a Portuguese reference such as
  // "Gênesis 1" or "Lucas 1:1-38".
  std::vector<std::vector<std::string>> days;

  int totalDays() const { return static_cast<int>(days.size()); }
};

// {id, name, description, source, totalDays, days}.
void to_json(nlohmann::json& j, const ReadingPlan& plan);

// The four plans in their fixed order (the order of the plans list and of progress records):
// biblia-1-ano, novo-testamento-90-dias, salmos-proverbios-30, mcheyne. Built once, on first use.
class PlanCatalogue {
 public:
  using const_iterator = std::vector<ReadingPlan>::const_iterator;
  const_iterator begin() const;
  const_iterator end() const;
  std::size_t size() const;
  const ReadingPlan& operator[](std::size_t index) const;
};

inline constexpr PlanCatalogue PLAN_CATALOGUE{};

// The plans as a JSON list of ReadingPlan objects.
void to_json(nlohmann::json& j, const PlanCatalogue& catalogue);

// The catalogue plan with this id, or nullptr.
const ReadingPlan* findPlan(std::string_view id);

// Whether the text fits the pattern of plan ids (also required of plan ids in sync files).
bool isValidPlanId(std::string_view id);

}  // namespace kalamo::text
