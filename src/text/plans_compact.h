#pragma once
// The compact display of a day's readings: runs of whole chapters of one book are joined with an
// en dash ("Gênesis 1–3"); verse ranges and anything that is not a reference stay as they are.

#include <string>
#include <vector>

namespace kalamo::text {

// The plans screen joins the result with " · ", the daily reminder with ", ".
std::vector<std::string> compactReadings(const std::vector<std::string>& readings);

}  // namespace kalamo::text
