// The plans screen's two calls through the dispatcher: the overview of every catalogue plan on a
// given "today", and one day of a plan.

#include <gtest/gtest.h>

#include <string>

#include "api/core_test.h"
#include "support/fixture_packs.h"

namespace kalamo::api {
namespace {

using nlohmann::json;
using PlanMethodsTest = CoreTest;

// Starts plans and marks days through the dispatcher, then checks what the overview and the
// single-day call derive from those records. The caller passes today's date in each request, so
// results don't depend on the clock. Day 1 falls on the start date, and later days follow one per
// calendar day. Plans that were not started still appear, without progress or dates.
TEST_F(PlanMethodsTest, OverviewFollowsTheStartedPlanDayByDay) {
  testing::writeBiblePack(pack("ara"), "ara");
  ok("startPlan", {"mcheyne", "2026-03-10"});
  ok("setPlanDay", {"mcheyne", 1, true, "2026-03-10"});

  // Every row reads the same records, with day 1 read on 10 March, and only today changes. On 13
  // March the focus is day 2, due on the 11th, hence -2. The streak is 0 because nothing was read
  // on the 12th or 13th.
  struct Case {
    const char* today;
    const char* state;
    int focusDay;
    int streak;
    int focusFromToday;
  } cases[] = {
      {"2026-03-10", "on_track", 1, 1, 0},  // today read: its day stays in focus
      {"2026-03-11", "on_track", 2, 1, 0},  // streak kept while today is still unread
      {"2026-03-13", "behind", 2, 0, -2},   // the earliest unread day, two days ago
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today);
    const json o = ok("plans.overview", {c.today});
    ASSERT_EQ(o["plans"].size(), 4u);
    // The first catalogue plan was never started, so its progress is null; the started one sits at
    // index 3.
    EXPECT_EQ(o["plans"][0]["progress"], nullptr);
    const json& p = o["plans"][3]["progress"];
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(p["status"]["state"], c.state);
    EXPECT_EQ(p["status"]["focusDay"], c.focusDay);
    EXPECT_EQ(o["streak"]["current"], c.streak);
    EXPECT_EQ(p["focus"]["day"], c.focusDay);
    EXPECT_EQ(p["focus"]["fromToday"], c.focusFromToday);
    EXPECT_EQ(o["week"].size(), 7u);
  }
}

TEST_F(PlanMethodsTest, DayCarriesItsDateReadingsAndReadMark) {
  testing::writeBiblePack(pack("ara"), "ara");
  ok("startPlan", {"salmos-proverbios-30", "2026-03-10"});
  // Marks the last day long before its date, so the read date and the scheduled date differ in the
  // answer.
  ok("setPlanDay", {"salmos-proverbios-30", 30, true, "2026-03-11"});

  const json last = ok("plans.day", {"salmos-proverbios-30", 30, "2026-03-11"});
  // Day 30 is 29 days after 10 March, which is 8 April, and that is 28 days after the given today.
  EXPECT_EQ(last["date"], "2026-04-08");
  EXPECT_EQ(last["fromToday"], 28);
  EXPECT_EQ(last["readOn"], "2026-03-11");
  EXPECT_EQ(last["compact"], json::array({"Salmos 146–150", "Provérbios 30–31"}));

  // A plan not started has no calendar date.
  const json notStarted = ok("plans.day", {"mcheyne", 9, "2026-03-11"});
  EXPECT_EQ(notStarted["date"], nullptr);
  EXPECT_EQ(notStarted["compact"], json::array({"Gênesis 9–10", "Mateus 9", "Esdras 9", "Atos 9"}));
}

TEST_F(PlanMethodsTest, BadDaysPlansAndDatesAreRefusedWithTheirMessage) {
  testing::writeBiblePack(pack("ara"), "ara");
  // Day numbers run from 1 to 365 for this plan, so 0 and 366 test both edges. 30 February has the
  // form of a date but is not in the calendar.
  struct Case {
    const char* method;
    json args;
    const char* message;
  } cases[] = {
      {"plans.day",
       {"mcheyne", 366, "2026-03-10"},
       "O plano \u201CM'Cheyne: Bíblia em um ano\u201D tem 365 dias; não existe o dia 366."},
      {"plans.day",
       {"mcheyne", 0, "2026-03-10"},
       "O plano \u201CM'Cheyne: Bíblia em um ano\u201D tem 365 dias; não existe o dia 0."},
      {"plans.day", {"outro", 1, "2026-03-10"}, "Plano desconhecido: outro"},
      {"plans.day", {"mcheyne", 1, "2026-02-30"}, "Data inválida: 2026-02-30"},
      {"plans.overview", {"ontem"}, "Data inválida: ontem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(error(c.method, c.args), c.message);
  }
}

TEST_F(PlanMethodsTest, WithoutPacksTheCatalogueIsStillListed) {
  // The catalogue doesn't come from the packs, and with no reading records the streak is 0.
  const json o = ok("plans.overview", {"2026-03-10"});
  EXPECT_EQ(o["plans"].size(), 4u);
  EXPECT_EQ(o["streak"]["current"], 0);
}

}  // namespace
}  // namespace kalamo::api
