// Reading plans: the catalogue, calendar arithmetic, plan status, streaks, the reading-week strip
// and the compact display of a day's readings.

#include "text/plans.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "text/plans_calendar.h"
#include "text/plans_compact.h"
#include "text/plans_status.h"
#include "text/reference.h"

namespace kalamo::text {
namespace {

// ---------------------------------------------------------------------------------------------
// Catalogue

const ReadingPlan& plan(std::string_view id) {
  // findPlan returns null for an unknown id. Throwing here makes a missing plan fail its test with
  // the id in the message, instead of dereferencing null. The result refers to the plan findPlan
  // points at, not to a copy.
  const ReadingPlan* found = findPlan(id);
  if (!found) throw std::logic_error("no plan " + std::string(id));
  return *found;
}

// Number of days of each length: {3: 271, 4: 94}.
std::map<std::size_t, int> dayLengths(const ReadingPlan& p) {
  std::map<std::size_t, int> lengths;
  // operator[] creates a missing length with count 0, so only lengths that occur appear in the
  // map. The comparisons in the tests therefore also prove that no other length exists.
  for (const auto& day : p.days) ++lengths[day.size()];
  return lengths;
}

using Readings = std::vector<std::string>;

TEST(PlanCatalogue, ListsTheFourPlansInOrder) {
  const struct {
    const char* id;
    const char* name;
    const char* description;
    int days;
  } expected[] = {
      {"biblia-1-ano", "Bíblia em um ano",
       "A Bíblia inteira em ordem canônica, de Gênesis a Apocalipse: 3 ou 4 capítulos por dia, "
       "365 dias.",
       365},
      {"novo-testamento-90-dias", "Novo Testamento em 90 dias",
       "De Mateus a Apocalipse, 2 ou 3 capítulos por dia, em três meses.", 90},
      {"salmos-proverbios-30", "Salmos e Provérbios em 30 dias",
       "Cinco salmos e um provérbio por dia, em um mês (o dia 30 fecha com Provérbios 30 e 31).",
       30},
      {"mcheyne", "M'Cheyne: Bíblia em um ano",
       "O calendário de leitura de Robert Murray M'Cheyne (1842): quatro leituras por dia, duas "
       "da família e duas em secreto. O Antigo Testamento uma vez; o Novo Testamento e os Salmos "
       "duas vezes.",
       365},
  };
  // The loop below indexes four entries, so a wrong size has to stop the test here.
  ASSERT_EQ(PLAN_CATALOGUE.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const ReadingPlan& p = PLAN_CATALOGUE[i];
    EXPECT_EQ(p.id, expected[i].id);
    EXPECT_EQ(p.name, expected[i].name);
    EXPECT_EQ(p.description, expected[i].description);
    EXPECT_EQ(p.totalDays(), expected[i].days);
    EXPECT_FALSE(p.source.empty());
    EXPECT_TRUE(isValidPlanId(p.id));
    // The addresses are compared: findPlan must hand out the catalogue's own entry, not an equal
    // copy.
    EXPECT_EQ(findPlan(p.id), &p);
  }
  EXPECT_EQ(findPlan("biblia-2-anos"), nullptr);
  EXPECT_EQ(findPlan(""), nullptr);
}

TEST(PlanCatalogue, PlanIdPattern) {
  // An id of 40 characters is the longest accepted. Both strings are named variables because the
  // loops keep only their c_str() pointers.
  const std::string longest(40, 'x'), tooLong(41, 'x');
  for (const char* id : {"mcheyne", "a", "0-9", "biblia-1-ano", "a-", longest.c_str()})
    EXPECT_TRUE(isValidPlanId(id)) << id;
  // A hyphen may end an id, as in "a-" above, but not start one. Capitals, underscores, spaces,
  // dots and accented letters are refused.
  for (const char* id : {"", "-abc", "Mcheyne", "a_b", "a b", "plano.1", "ação", tooLong.c_str()})
    EXPECT_FALSE(isValidPlanId(id)) << id;
}

TEST(PlanCatalogue, BibleInOneYearSplitsTheCanonEvenly) {
  const ReadingPlan& p = plan("biblia-1-ano");
  // 271 days of 3 chapters and 94 days of 4 make 365 days and 813 + 376 = 1189 chapters.
  EXPECT_EQ(dayLengths(p), (std::map<std::size_t, int>{{3, 271}, {4, 94}}));
  EXPECT_EQ(p.days[0], (Readings{"Gênesis 1", "Gênesis 2", "Gênesis 3"}));
  EXPECT_EQ(p.days[3], (Readings{"Gênesis 10", "Gênesis 11", "Gênesis 12", "Gênesis 13"}));
  EXPECT_EQ(p.days[364],
            (Readings{"Apocalipse 19", "Apocalipse 20", "Apocalipse 21", "Apocalipse 22"}));

  // All 1,189 chapters, book after book, each book from chapter 1 without gaps.
  int count = 0;
  // Book 0, chapter 0 is a start value that lets only book 1, chapter 1 follow. The chapter must
  // be set, because the first comparison may dereference it.
  PassageRef previous{0, 0, {}, {}};
  for (const auto& day : p.days)
    for (const std::string& reading : day) {
      const auto ref = parseReference(reading, {.lang = "pt"});
      ASSERT_TRUE(ref && ref->chapter && !ref->verseStart) << reading;
      // A reading either continues its book with the next chapter or opens the next book at
      // chapter 1. *previous.chapter is valid in later rounds because the assertion above has
      // already required a chapter.
      const bool next = (ref->book == previous.book && *ref->chapter == *previous.chapter + 1) ||
                        (ref->book == previous.book + 1 && *ref->chapter == 1);
      ASSERT_TRUE(next) << reading << " after " << formatReference(previous);
      previous = *ref;
      ++count;
    }
  // The step check alone would accept a book that ends too early, since the next book need only
  // begin at chapter 1. The total catches such a cut.
  EXPECT_EQ(count, 1189);
  EXPECT_EQ(previous.book, 66);
}

TEST(PlanCatalogue, NewTestamentInNinetyDays) {
  const ReadingPlan& p = plan("novo-testamento-90-dias");
  // 10 days of 2 chapters and 80 days of 3 make 20 + 240 = 260 chapters, the total checked below.
  EXPECT_EQ(dayLengths(p), (std::map<std::size_t, int>{{2, 10}, {3, 80}}));
  EXPECT_EQ(p.days[0], (Readings{"Mateus 1", "Mateus 2"}));
  EXPECT_EQ(p.days[89], (Readings{"Apocalipse 20", "Apocalipse 21", "Apocalipse 22"}));
  // The New Testament part of the one-year plan, read in the same order.
  Readings all, nt;
  for (const auto& day : p.days) all.insert(all.end(), day.begin(), day.end());
  // Books are numbered in canonical order and 40 is Mateus, so this filter keeps the New Testament
  // readings. Comparing the two flat lists ignores where each plan divides its days.
  for (const auto& day : plan("biblia-1-ano").days)
    for (const std::string& reading : day)
      if (parseReference(reading, {.lang = "pt"})->book >= 40) nt.push_back(reading);
  EXPECT_EQ(all.size(), 260u);
  EXPECT_EQ(all, nt);
}

TEST(PlanCatalogue, PsalmsAndProverbsInThirtyDays) {
  const ReadingPlan& p = plan("salmos-proverbios-30");
  // 29 days of 6 readings and one of 7 make 181, which is 150 psalms and 31 chapters of
  // Provérbios.
  EXPECT_EQ(dayLengths(p), (std::map<std::size_t, int>{{6, 29}, {7, 1}}));
  EXPECT_EQ(p.days[0],
            (Readings{"Salmos 1", "Salmos 2", "Salmos 3", "Salmos 4", "Salmos 5", "Provérbios 1"}));
  // Index 14 is day 15. The 14 earlier days use 70 psalms, so this day starts at Salmos 71.
  EXPECT_EQ(p.days[14], (Readings{"Salmos 71", "Salmos 72", "Salmos 73", "Salmos 74", "Salmos 75",
                                  "Provérbios 15"}));
  EXPECT_EQ(p.days[29], (Readings{"Salmos 146", "Salmos 147", "Salmos 148", "Salmos 149",
                                  "Salmos 150", "Provérbios 30", "Provérbios 31"}));
}

TEST(PlanCatalogue, EveryReadingIsACatalogueReference) {
  // Each stored string is exactly the Portuguese form the reference formatter gives, so every
  // reading opens as a passage and compacts correctly.
  for (const ReadingPlan& p : PLAN_CATALOGUE)
    for (std::size_t d = 0; d < p.days.size(); ++d)
      for (const std::string& reading : p.days[d]) {
        const auto ref = parseReference(reading, {.lang = "pt"});
        ASSERT_TRUE(ref && ref->chapter) << p.id << " day " << d + 1 << ": " << reading;
        // Book numbers must stay within the 66 of the canon.
        EXPECT_LE(ref->book, 66) << reading;
        EXPECT_EQ(formatReference(*ref), reading) << p.id << " day " << d + 1;
      }
}

TEST(PlanCatalogue, JsonCarriesTheDays) {
  const nlohmann::json j = PLAN_CATALOGUE;
  ASSERT_EQ(j.size(), 4u);
  EXPECT_EQ(j[3]["id"], "mcheyne");
  EXPECT_EQ(j[3]["totalDays"], 365);
  // Index 175 is day 176. Its second reading is a range of verses, which must reach the JSON as
  // the same text.
  EXPECT_EQ(j[3]["days"][175],
            nlohmann::json({"Deuteronômio 30", "Salmos 119:73-96", "Isaías 57", "Mateus 5"}));
  EXPECT_EQ(j[0]["name"], "Bíblia em um ano");
  EXPECT_TRUE(j[0].contains("description") && j[0].contains("source"));
}

// ---------------------------------------------------------------------------------------------
// Calendar

TEST(PlanCalendar, DayNumberCountsCalendarDaysFromTheEpoch) {
  // Day 0 is 1970-01-01 and earlier dates are negative. For 2000-03-01, thirty years give 30 * 365
  // + 7 leap days = 10957, and January and February add 31 + 29, which makes 11017. The count for
  // 1900-01-01 holds only 17 leap days, because 1900 is not a leap year.
  const struct {
    const char* date;
    int number;
  } cases[] = {
      {"1970-01-01", 0},       {"1970-01-02", 1},       {"1969-12-31", -1},
      {"2000-03-01", 11017},   {"2024-02-29", 19782},   {"1900-01-01", -25567},
      {"9999-12-31", 2932896}, {"0001-01-01", -719162},
  };
  for (const auto& c : cases) EXPECT_EQ(planDayNumber(c.date), c.number) << c.date;
}

TEST(PlanCalendar, RejectsTextThatIsNotACalendarDate) {
  // Some of these have the right shape but name no real day, such as 2023-02-29. Others contain a
  // date with something before or after it. "+202-01-01" has the right length, but a sign stands
  // in place of a digit.
  for (const char* date :
       {"2023-02-29", "2024-13-01", "2024-00-10", "2024-04-31", "2024-1-01", "24-01-01", "",
        "abcd-ef-gh", "2024-01-01T00:00", " 2024-01-01", "2024/01/01", "+202-01-01"}) {
    // EXPECT_THROW would check only the type of the exception. The explicit try also compares the
    // message, which must repeat the rejected text unchanged.
    try {
      planDayNumber(date);
      ADD_FAILURE() << "accepted " << date;
    } catch (const std::range_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Data inválida: ") + date);
    }
  }
}

TEST(PlanCalendar, AddDaysCrossesMonthsYearsAndLeapDays) {
  const struct {
    const char* date;
    int n;
    const char* expected;
  } cases[] = {
      {"2024-02-28", 1, "2024-02-29"},   {"2023-02-28", 1, "2023-03-01"},
      {"2025-01-01", 364, "2025-12-31"}, {"2025-01-01", -1, "2024-12-31"},
      {"2024-03-01", -1, "2024-02-29"},  {"2024-05-17", 0, "2024-05-17"},
      {"1970-01-01", -1, "1969-12-31"},  {"2000-01-01", 366, "2001-01-01"},
  };
  // Adding 366 days to 2000-01-01 lands on 2001-01-01 because 2000 is a leap year, while 364 days
  // from 2025-01-01 stay within 2025.
  for (const auto& c : cases) EXPECT_EQ(addDays(c.date, c.n), c.expected) << c.date << " " << c.n;
  EXPECT_THROW(addDays("2023-02-29", 1), std::range_error);
}

TEST(PlanCalendar, ConsecutiveDatesDifferByOneWhateverTheTimeZone) {
  // Daylight-saving changes (São Paulo until 2019, New York, Lisbon) must not shift a day.
  for (const char* zone : {"America/Sao_Paulo", "America/New_York", "Europe/Lisbon", "UTC"}) {
    testing::ScopedEnv tz("TZ", zone);
    std::string date = "2018-01-01";
    // These 1098 steps run from 2018-01-01 to 2021-01-03, so they pass through 2018, 2019 and the
    // leap year 2020 in each zone.
    for (int i = 0; i < 3 * 366; ++i) {
      const std::string next = addDays(date, 1);
      // Arithmetic on local midnights could lose or repeat a date when the clocks change. The
      // difference would then no longer be 1, or the step back below would miss the starting date.
      // ASSERT stops at the first bad date instead of reporting all that follow.
      ASSERT_EQ(planDayNumber(next) - planDayNumber(date), 1) << zone << " " << date;
      ASSERT_EQ(addDays(next, -1), date);
      date = next;
    }
  }
}

TEST(PlanCalendar, TodayPlanDayStartsAtOneAndNeverGoesBelow) {
  EXPECT_EQ(todayPlanDay("2025-01-01", "2025-01-01"), 1);
  EXPECT_EQ(todayPlanDay("2025-01-01", "2025-01-04"), 4);
  // The result is the difference in days plus one: 365 days lie between these dates, so this is
  // day 366.
  EXPECT_EQ(todayPlanDay("2024-12-31", "2025-12-31"), 366);
  EXPECT_EQ(todayPlanDay("2025-01-10", "2025-01-01"), 1);  // start in the future
  // A start tomorrow is the nearest case to the limit: the difference plus one is 0 and must be
  // raised to 1.
  EXPECT_EQ(todayPlanDay("2025-01-02", "2025-01-01"), 1);
}

// ---------------------------------------------------------------------------------------------
// Plan status

ReadingPlan planOfDays(int count) {
  ReadingPlan p;
  p.id = "teste";
  // The plan's length is the number of entries in days, so filling it with identical one-reading
  // days is enough to set totalDays.
  p.days.assign(static_cast<std::size_t>(count), {"Gênesis 1"});
  return p;
}

// Reads of the given days, each marked on the start date plus (day - 1).
std::vector<PlanRead> readsOnTheirDay(const std::string& startedOn, std::vector<int> days) {
  std::vector<PlanRead> reads;
  // Day 1 falls on the start date itself, hence day - 1: day 4 of a plan started on 2025-01-01 is
  // read on 2025-01-04.
  for (int day : days) reads.push_back({day, addDays(startedOn, day - 1)});
  return reads;
}

TEST(PlanStatus, FollowsTheReaderThroughThePlan) {
  const struct Case {
    const char* what;
    int totalDays;
    const char* today;  // the plan starts on 2025-01-01
    std::vector<int> read;
    // todayDay may pass the end of the plan: 2025-02-01 is day 32 even when the plan has 3 days.
    // focusDay stays inside the plan. It is the earliest unread day up to today, or, when there is
    // none, today's day or the last day of the plan.
    int todayDay, focusDay;
    bool focusDone;
    // Counts the unread days before today. On day 4 with only day 2 read, days 1 and 3 are
    // missing, which gives 2. Today's own reading does not count as late, but once the calendar is
    // past the end the last day does.
    int behindDays;
    // Reading every day gives "finished" even if the calendar has not reached the end. Otherwise
    // one late day is enough for "behind".
    const char* state;
    // The share is rounded down: 4 of 365 is 1 and 2 of 3 is 66.
    int doneCount, percent;
  } cases[] = {
      {"started today, nothing read", 365, "2025-01-01", {}, 1, 1, false, 0, "on_track", 0, 0},
      {"day 4, only day 2 read", 365, "2025-01-04", {2}, 4, 1, false, 2, "behind", 1, 0},
      {"day 4, days 1-3 read", 365, "2025-01-04", {1, 2, 3}, 4, 4, false, 0, "on_track", 3, 0},
      {"day 4, days 1-4 read", 365, "2025-01-04", {1, 2, 3, 4}, 4, 4, true, 0, "on_track", 4, 1},
      {"today read, yesterday not", 10, "2025-01-03", {1, 3}, 3, 2, false, 1, "behind", 2, 20},
      {"read ahead of the calendar",
       10,
       "2025-01-02",
       {1, 2, 3, 4},
       2,
       2,
       true,
       0,
       "on_track",
       4,
       40},
      {"past the end, all read", 3, "2025-02-01", {1, 2, 3}, 32, 3, true, 0, "finished", 3, 100},
      {"past the end, one unread", 3, "2025-02-01", {1, 3}, 32, 2, false, 1, "behind", 2, 66},
      {"past the end, none read", 3, "2025-02-01", {}, 32, 1, false, 3, "behind", 0, 0},
      {"finished before the calendar",
       3,
       "2025-01-01",
       {1, 2, 3},
       1,
       1,
       true,
       0,
       "finished",
       3,
       100},
      {"last day is today", 3, "2025-01-03", {1, 2}, 3, 3, false, 0, "on_track", 2, 66},
  };
  for (const Case& c : cases) {
    const PlanProgress progress{"teste", "2025-01-01", readsOnTheirDay("2025-01-01", c.read)};
    const PlanStatus s = planStatus(planOfDays(c.totalDays), progress, c.today);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(s.totalDays, c.totalDays);
    EXPECT_EQ(s.todayDay, c.todayDay);
    EXPECT_EQ(s.focusDay, c.focusDay);
    EXPECT_EQ(s.focusDone, c.focusDone);
    EXPECT_EQ(s.behindDays, c.behindDays);
    EXPECT_EQ(s.state, c.state);
    EXPECT_EQ(s.doneCount, c.doneCount);
    EXPECT_EQ(s.percent, c.percent);
  }
}

// Below 1 % the share keeps one decimal, rounded down, so that a started plan never reads 0 %.
TEST(PlanStatusTest, ThePercentLabelKeepsADecimalBelowOnePercent) {
  // One of 365 is 0.27 %, cut to "0,2%", and 3 of 365 is 0.82 %, cut to "0,8%". From 1 % on the
  // decimal is dropped, so 4 of 365 gives "1%". With no reads the label is plain "0%".
  const struct {
    int totalDays, read;
    const char* label;
  } cases[] = {
      {365, 0, "0%"},   {365, 1, "0,2%"}, {365, 3, "0,8%"}, {365, 4, "1%"},
      {365, 37, "10%"}, {3, 2, "66%"},    {3, 3, "100%"},   {1189, 1, "0,0%"},
  };
  for (const auto& c : cases) {
    std::vector<int> days;
    for (int d = 1; d <= c.read; ++d) days.push_back(d);
    const PlanProgress progress{"teste", "2025-01-01", readsOnTheirDay("2025-01-01", days)};
    // Today stays on the start date although most of these reads are dated later. The label
    // depends on how many valid days are read, not on when.
    EXPECT_EQ(planStatus(planOfDays(c.totalDays), progress, "2025-01-01").percentLabel, c.label)
        << c.read << " of " << c.totalDays;
  }
}

TEST(PlanStatus, EndDateCountsOnePlanDayPerCalendarDay) {
  const PlanProgress progress{"teste", "2025-01-01", {}};
  // The start date is itself a plan day, so the end is the start plus totalDays - 1. A one-day
  // plan therefore ends on the day it starts.
  EXPECT_EQ(planStatus(planOfDays(365), progress, "2025-01-01").endsOn, "2025-12-31");
  EXPECT_EQ(planStatus(planOfDays(90), {"teste", "2024-12-15", {}}, "2025-01-01").endsOn,
            "2025-03-14");
  EXPECT_EQ(planStatus(planOfDays(1), progress, "2025-01-01").endsOn, "2025-01-01");
}

TEST(PlanStatus, StartInTheFutureIsDayOne) {
  // Today's day is raised to 1, so no plan day lies before it and nothing can be late.
  const PlanStatus s = planStatus(planOfDays(30), {"teste", "2025-06-10", {}}, "2025-06-01");
  EXPECT_EQ(s.todayDay, 1);
  EXPECT_EQ(s.focusDay, 1);
  EXPECT_EQ(s.behindDays, 0);
  EXPECT_EQ(s.state, "on_track");
}

TEST(PlanStatus, IgnoresReadsOutsideThePlanAndCountsRepeatedDaysOnce) {
  // Day 0 and day 4 do not exist in a three-day plan; they neither finish it nor feed the streak.
  const PlanProgress progress{"teste",
                              "2025-01-01",
                              {{0, "2025-01-05"},
                               {2, "2025-01-02"},
                               {2, "2025-01-03"},
                               {4, "2025-01-05"},
                               {3, "2025-01-04"}}};
  // Days 2 and 3 are the valid ones, so doneCount is 2 and the share 66. Day 1 is unread and past,
  // which makes the plan "behind" with the focus on day 1. Day 2 counts once as a plan day, but
  // both of its dates feed the streak.
  const PlanStatus s = planStatus(planOfDays(3), progress, "2025-01-05");
  EXPECT_EQ(s.doneCount, 2);
  EXPECT_EQ(s.percent, 66);
  EXPECT_EQ(s.state, "behind");
  EXPECT_EQ(s.focusDay, 1);
  // Valid reads fall on the 2nd, 3rd and 4th; the ignored ones on the 5th would make it 4.
  EXPECT_EQ(s.streak.current, 3);
  EXPECT_EQ(s.streak.best, 3);
}

TEST(PlanStatus, StreakCountsTheDatesOfValidReads) {
  // Each day is read two days after its calendar date. The streak follows readOn, so it runs over
  // the 3rd, 4th and 5th.
  const PlanProgress progress{
      "teste", "2025-01-01", {{1, "2025-01-03"}, {2, "2025-01-04"}, {3, "2025-01-05"}}};
  const PlanStatus s = planStatus(planOfDays(5), progress, "2025-01-05");
  EXPECT_EQ(s.streak.current, 3);
  EXPECT_EQ(s.streak.best, 3);
}

TEST(PlanStatus, RejectsAnInvalidStartOrToday) {
  // The start has the shape of a date but does not exist. The next check passes a valid start and
  // a today that is no date at all.
  EXPECT_THROW(planStatus(planOfDays(3), {"teste", "2025-02-30", {}}, "2025-03-01"),
               std::range_error);
  EXPECT_THROW(planStatus(planOfDays(3), {"teste", "2025-02-01", {}}, "amanhã"), std::range_error);
}

// ---------------------------------------------------------------------------------------------
// Reading streak

TEST(ReadingStreak, CountsBackFromTodayOrYesterday) {
  // The current run ends today, or yesterday if today has no read yet, and is 0 if both are
  // missing. The best run may lie anywhere, even after today: with reads on the 10th and 11th and
  // today the 10th, current is 1 and best is 2.
  const struct Case {
    const char* what;
    std::vector<std::string> dates;
    int current, best;
  } cases[] = {
      {"no reads", {}, 0, 0},
      {"today and the two days before", {"2025-03-08", "2025-03-09", "2025-03-10"}, 3, 3},
      {"yesterday and the day before", {"2025-03-08", "2025-03-09"}, 2, 2},
      {"latest read two days ago",
       {"2025-03-01", "2025-03-02", "2025-03-03", "2025-03-04", "2025-03-08"},
       0,
       4},
      {"same date twice counts once", {"2025-03-10", "2025-03-10", "2025-03-09"}, 2, 2},
      {"order does not matter", {"2025-03-10", "2025-03-07", "2025-03-09", "2025-03-08"}, 4, 4},
      {"today only", {"2025-03-10"}, 1, 1},
      {"gap yesterday breaks the run", {"2025-03-10", "2025-03-08", "2025-03-07"}, 1, 2},
      {"a later date does not extend today's run", {"2025-03-10", "2025-03-11"}, 1, 2},
      {"across a month end", {"2025-02-27", "2025-02-28", "2025-03-01"}, 0, 3},
      {"malformed dates are ignored", {"2025-03-10", "ontem", "2025-02-30"}, 1, 1},
  };
  for (const Case& c : cases) {
    const ReadingStreak s = readingStreak(c.dates, "2025-03-10");
    EXPECT_EQ(s.current, c.current) << c.what;
    EXPECT_EQ(s.best, c.best) << c.what;
  }
  // 29 February is yesterday as seen from 2024-03-01, so the run is still alive.
  EXPECT_EQ(readingStreak({"2024-02-28", "2024-02-29"}, "2024-03-01").current, 2);
}

// ---------------------------------------------------------------------------------------------
// Reading week

std::string describe(const std::vector<WeekCell>& week) {
  std::string text;
  for (const WeekCell& cell : week) {
    if (!text.empty()) text += " ";
    // A cell becomes label, day of the month and state, as in "S10:done". The number is needed
    // because the labels S and Q stand for more than one weekday.
    text += cell.label + std::to_string(cell.dayOfMonth) + ":" + cell.state;
  }
  return text;
}

TEST(ReadingWeek, RunsMondayToSundayAroundToday) {
  // Each week runs from Monday to Sunday, whichever day today is. A past day is "done" or
  // "missed", and today is "today" even without a read. A read dated later in the week leaves its
  // cell "future", and one from the week before has no effect.
  const struct Case {
    const char* what;
    const char* today;
    std::vector<std::string> read;
    const char* expected;
  } cases[] = {
      {"Wednesday, Monday read",
       "2025-03-12",
       {"2025-03-10"},
       "S10:done T11:missed Q12:today Q13:future S14:future S15:future D16:future"},
      {"Sunday is the last cell",
       "2025-03-16",
       {"2025-03-15", "2025-03-09"},
       "S10:missed T11:missed Q12:missed Q13:missed S14:missed S15:done D16:today"},
      {"Monday is the first cell",
       "2025-03-10",
       {"2025-03-16"},
       "S10:today T11:future Q12:future Q13:future S14:future S15:future D16:future"},
      {"week across a month end",
       "2025-03-01",
       {"2025-02-24", "2025-02-28"},
       "S24:done T25:missed Q26:missed Q27:missed S28:done S1:today D2:future"},
      {"week across a year end",
       "2024-12-31",
       {"2025-01-01", "2024-12-30"},
       "S30:done T31:today Q1:future Q2:future S3:future S4:future D5:future"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(describe(readingWeek(c.today, c.read)), c.expected) << c.what;
}

TEST(ReadingWeek, OnlyTodayCarriesDoneToday) {
  // The second entry is not a date and must be passed over without an exception.
  const std::vector<WeekCell> week = readingWeek("2025-03-12", {"2025-03-12", "malformado"});
  ASSERT_EQ(week.size(), 7u);
  EXPECT_EQ(week[0].date, "2025-03-10");
  EXPECT_EQ(week[6].date, "2025-03-16");
  for (const WeekCell& cell : week) {
    // doneToday is optional: it holds a value only in today's cell, so an empty value means "not
    // today" and not "unread".
    if (cell.state == "today")
      EXPECT_EQ(cell.doneToday, true);
    else
      EXPECT_FALSE(cell.doneToday.has_value()) << cell.date;
  }
  // Index 2 is Wednesday the 12th. With no reads the value is present and false.
  EXPECT_EQ(readingWeek("2025-03-12", {})[2].doneToday, false);
}

TEST(ReadingWeek, ReadDatesComeFromEveryStartedPlan) {
  const std::vector<PlanProgress> progress = {
      {"biblia-1-ano", "2025-03-01", {{1, "2025-03-10"}, {2, "2025-03-11"}}},
      {"mcheyne", "2025-03-05", {{4, "2025-03-12"}}},
  };
  const std::vector<std::string> dates = allReadDates(progress);
  EXPECT_EQ(dates, (std::vector<std::string>{"2025-03-10", "2025-03-11", "2025-03-12"}));
  // Neither plan reaches 3 alone: the first has reads on the 10th and 11th, the second only on the
  // 12th. The streak belongs to the reader and spans the plans.
  EXPECT_EQ(readingStreak(dates, "2025-03-12").current, 3);
}

// ---------------------------------------------------------------------------------------------
// Compact readings

TEST(CompactReadings, JoinsRunsOfWholeChaptersOfOneBook) {
  // Neighbouring readings join only if both are whole chapters of the same book and the second is
  // the next chapter. Joined chapters take an en dash, while verse ranges keep their hyphen. A run
  // is written with the full book name, so "Jo 3" and "João 4" give "João 3–4". A whole book has
  // no chapter to count from and joins nothing, and text that is no reference passes through
  // unchanged.
  const struct Case {
    const char* what;
    Readings readings;
    Readings expected;
  } cases[] = {
      {"a run", {"Gênesis 1", "Gênesis 2", "Gênesis 3"}, {"Gênesis 1–3"}},
      {"one chapter", {"Mateus 9"}, {"Mateus 9"}},
      {"two runs",
       {"Salmos 146", "Salmos 147", "Salmos 148", "Salmos 149", "Salmos 150", "Provérbios 30",
        "Provérbios 31"},
       {"Salmos 146–150", "Provérbios 30–31"}},
      {"runs do not cross books", {"Gênesis 50", "Êxodo 1"}, {"Gênesis 50", "Êxodo 1"}},
      {"a gap breaks the run", {"Salmos 1", "Salmos 3", "Salmos 4"}, {"Salmos 1", "Salmos 3–4"}},
      {"descending chapters stay apart", {"Salmos 2", "Salmos 1"}, {"Salmos 2", "Salmos 1"}},
      {"verses keep their hyphen", {"Salmos 119:73-96"}, {"Salmos 119:73-96"}},
      {"verses break a run",
       {"Isaías 8", "Isaías 9:1-7", "Isaías 10", "Isaías 11"},
       {"Isaías 8", "Isaías 9:1-7", "Isaías 10–11"}},
      {"a single verse", {"Zacarias 12", "Zacarias 13:1"}, {"Zacarias 12", "Zacarias 13:1"}},
      {"text that is no reference",
       {"Leitura livre", "Jo 3", "João 4"},
       {"Leitura livre", "João 3–4"}},
      {"a whole book is kept as written", {"Romanos", "Romanos 1"}, {"Romanos", "Romanos 1"}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(compactReadings(c.readings), c.expected) << c.what;
}

TEST(CompactReadings, CatalogueDays) {
  EXPECT_EQ(compactReadings(plan("biblia-1-ano").days[0]), (Readings{"Gênesis 1–3"}));
  EXPECT_EQ(compactReadings(plan("salmos-proverbios-30").days[29]),
            (Readings{"Salmos 146–150", "Provérbios 30–31"}));
  // Index 8 is day 9. Only the two chapters of Gênesis join, and the other books stay apart
  // although each is at chapter 9.
  EXPECT_EQ(compactReadings(plan("mcheyne").days[8]),
            (Readings{"Gênesis 9–10", "Mateus 9", "Esdras 9", "Atos 9"}));
  EXPECT_EQ(compactReadings(plan("mcheyne").days[175]),
            (Readings{"Deuteronômio 30", "Salmos 119:73-96", "Isaías 57", "Mateus 5"}));
}

// ---------------------------------------------------------------------------------------------
// JSON for the interface

TEST(PlanJson, UsesTheInterfaceFieldNames) {
  const PlanProgress progress{"mcheyne", "2025-01-01", {{1, "2025-01-01"}}};
  const nlohmann::json j = progress;
  EXPECT_EQ(j, nlohmann::json::parse(
                   R"({"planId":"mcheyne","startedOn":"2025-01-01",
                       "reads":[{"day":1,"readOn":"2025-01-01"}]})"));
  // Reading the JSON back must restore the plan id and the reads, so the conversion works in both
  // directions.
  const PlanProgress back = j.get<PlanProgress>();
  EXPECT_EQ(back.planId, "mcheyne");
  ASSERT_EQ(back.reads.size(), 1u);
  EXPECT_EQ(back.reads[0].readOn, "2025-01-01");

  // One read of 365 gives percent 0 as a whole number but "0,2%" as the label. Day 1 is read, so
  // the focus is day 2, and the read of yesterday keeps the streak at 1.
  const nlohmann::json status = planStatus(planOfDays(365), progress, "2025-01-02");
  EXPECT_EQ(status, nlohmann::json::parse(R"({"totalDays":365,"doneCount":1,"percent":0,
      "percentLabel":"0,2%","todayDay":2,"focusDay":2,"focusDone":false,"behindDays":0,"state":"on_track",
      "streak":{"current":1,"best":1},"endsOn":"2025-12-31"})"));

  const nlohmann::json week = readingWeek("2025-03-12", {});
  // The cell's dayOfMonth is written under the key "day".
  EXPECT_EQ(week[2], nlohmann::json::parse(
                         R"({"date":"2025-03-12","label":"Q","day":12,"state":"today",
                             "doneToday":false})"));
  // For the other days the key is left out altogether, not written as null.
  EXPECT_FALSE(week[3].contains("doneToday"));
}

}  // namespace
}  // namespace kalamo::text
