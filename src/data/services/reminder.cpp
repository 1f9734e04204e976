/*
 * Walks the progress records in the order getPlanProgress gives them; the first one whose plan is
 * known and unfinished decides the whole answer, and the verse of the day is reached only when no
 * record does.
 */
#include "data/services/reminder.h"

#include <stdexcept>

#include "data/services/plans.h"
#include "text/home_day.h"
#include "text/plans.h"
#include "text/plans_compact.h"

namespace kalamo::data {

using nlohmann::json;

json reminderContent(StudyData& data, const std::string& today) {
  // Checked before any plan is read, so a malformed date throws even when a plan would have
  // decided the answer.
  const auto date = text::parseLocalDate(today);
  if (!date) throw std::invalid_argument("Data inválida: " + today);
  std::vector<text::PlanProgress> progress;
  try {
    progress = getPlanProgress(data);
  } catch (const std::exception&) {
    // Without the plans the reminder still has the verse of the day.
  }
  for (const text::PlanProgress& record : progress) {
    const text::ReadingPlan* plan = text::findPlan(record.planId);
    if (!plan) continue;
    const text::PlanStatus status = text::planStatus(*plan, record, today);
    if (status.state == "finished") continue;
    // Null ends the walk here: a later plan with an unread day is not announced.
    if (status.focusDone) return nullptr;
    std::string readings;
    // focusDay counts from 1, so day 1 reads days[0].
    for (const std::string& r :
         text::compactReadings(plan->days[static_cast<std::size_t>(status.focusDay - 1)])) {
      if (!readings.empty()) readings += ", ";
      readings += r;
    }
    std::string delay;
    if (status.behindDays > 0)
      delay = " (" + std::to_string(status.behindDays) +
              (status.behindDays == 1 ? " dia" : " dias") + " em atraso)";
    return {{"title", "Plano de hoje: " + plan->name},
            {"body", "Dia " + std::to_string(status.focusDay) + ": " + readings + delay}};
  }
  return {{"title", "Hora de ler a Bíblia"},
          {"body", "Versículo do dia: " + std::string(text::verseOfTheDay(*date))}};
}

}  // namespace kalamo::data
