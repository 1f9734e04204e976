#pragma once
// The home screen's content for one local date: the day's stories, the stories already seen
// that day, where to resume reading (with the translations that hold that book), the latest
// notes as cards, the day's devotional readings, the plans, the hymn of the day and the verse
// themes: everything the page's cards show, in one call.

#include <nlohmann/json.hpp>

#include "data/study_data.h"

namespace kalamo::data {

// Request {date: "YYYY-MM-DD", lang? (pt)}; `lang` is the language wanted for the devotional
// readings. {ok: true, date, stories, seen, lastRef, lastVersion, resume, versions, recent,
// readings, devotionals, plans, hymn, verseTheme, verseThemes}, or {ok: false, code, message}:
// bad-reference for a date that is not a real day, no-data without any Bible. Anything else
// missing only leaves its part out (`plans` and `hymn` null).
// `plans` is planOverview for the date; `hymn` {hymnal, hymn} the hymn of the day: in the stored
// `hymnal` when installed, else the first, the index entry at (days since 1970-01-01) mod its
// length; `verseTheme` the stored verse theme ("" for all themes), `verseThemes` the choices.
// `resume` is {ref, title, version, versionLabel, langName, read}: the last passage read
// (`read` true), else Romanos 8:1-4 as a place to start (`read` false).
nlohmann::json getHome(StudyData& data, const nlohmann::json& request);

}  // namespace kalamo::data
