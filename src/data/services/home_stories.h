#pragma once
// The day's stories of the home screen, in this order and each only when what it needs is
// there: the verse of the day with reading prompts ("today"), a Hebrew or Greek word of it
// ("word"), one group per devotional with readings that day, the psalm and the proverb of the
// day, a hymn, notes written on this day in earlier years ("year") and the latest notes
// ("notes"). Every choice depends on the date alone, so every device with the same packs and
// notes shows the same stories.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "data/repos/note.h"
#include "data/services/story.h"
#include "data/study_data.h"

namespace kalamo::data {

class BibleLibrary;

struct StoryOptions {
  std::optional<std::string> mainId;  // the translation the user reads
  std::vector<Note> recentNotes;      // newest change first
  std::optional<std::string> verseTheme;
};

std::vector<StoryGroup> buildStories(StudyData& data, std::chrono::year_month_day date,
                                     const StoryOptions& options);

// The verse range in up to three other translations: the first installed of bpm, onbv and livre
// that has the book and is not `main`, then web, then the source-language text of the testament
// (tischendorf or codex); those without text for the range are left out.
std::vector<StoryVersion> otherVersions(BibleLibrary& library,
                                        const std::optional<std::string>& main, int book,
                                        int chapter, int from, int to);

}  // namespace kalamo::data
