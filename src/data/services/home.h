#pragma once
// The home screen's content for one local date: the day's stories, the stories already seen
// that day, where to resume reading (with the translations that hold that book), the latest
// notes as cards and the day's devotional readings.

#include <nlohmann/json.hpp>

#include "data/study_data.h"

namespace kalamo::data {

// Request {date: "YYYY-MM-DD", lang? (pt)}; `lang` is the language wanted for the devotional
// readings. {ok: true, date, stories, seen, lastRef, lastVersion, resume, versions, recent,
// readings, devotionals}, or {ok: false, code, message}: bad-reference for a date that is not a
// real day, no-data without any Bible. Anything else missing only leaves its part out.
// `resume` is {ref, title, version, versionLabel, langName, read}: the last passage read
// (`read` true), else Romanos 8:1-4 as a place to start (`read` false).
nlohmann::json getHome(StudyData& data, const nlohmann::json& request);

}  // namespace kalamo::data
