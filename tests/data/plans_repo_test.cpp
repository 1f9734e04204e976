/*
 * Exercises the reading-plan store on a user database, with a clock the tests move by hand. Calls
 * go through the repo; results are read back from progress(), which shows running plans and the
 * days read in them, and as raw rows of plan_starts and plan_reads, where stopped plans and
 * unmarked days stay on with a deleted_at stamp. Comparing raw rows before and after a call shows
 * that it wrote nothing. A plan has to be started before its days can be marked or its start
 * moved.
 */
#include "data/repos/plans_repo.h"

#include <gtest/gtest.h>

#include "data/support.h"
#include "store_checks.h"

namespace kalamo::data {
namespace {

using testing::ManualClock;
using testing::tableRows;
using testing::UserDb;
using testing::validationMessage;

constexpr const char* kYear = "biblia-1-ano";  // 365 days
// Thirty days long: day 30 is accepted below and day 31 refused.
constexpr const char* kPsalms = "salmos-proverbios-30";

class PlansRepoTest : public ::testing::Test {
 protected:
  UserDb db;
  ManualClock clock;
  // Declared last because it is built from db and clock, and members are initialised in
  // declaration order.
  PlansRepo repo{db.client(), clock.clock()};

  nlohmann::json starts() { return tableRows(db.client(), "plan_starts"); }
  nlohmann::json reads() { return tableRows(db.client(), "plan_reads"); }
  // The argument is a position in progress(), not a plan id; at() throws when fewer plans are
  // running.
  std::vector<int> daysRead(std::size_t plan = 0) {
    std::vector<int> days;
    const auto all = repo.progress();  // kept alive: the loop runs over a member of it
    for (const auto& r : all.at(plan).reads) days.push_back(r.day);
    return days;
  }
};

TEST_F(PlansRepoTest, ProgressFollowsTheCatalogueOrder) {
  repo.start(kPsalms, "2025-01-02");
  repo.start(kYear, "2025-01-01");
  // Day 3 is marked before day 1, so the reads below can come out sorted only if progress() orders
  // them by day.
  repo.setDay(kPsalms, 3, true, "2025-01-04");
  repo.setDay(kPsalms, 1, true, "2025-01-03");
  // start() refuses an id the catalogue lacks, so this row goes in by SQL. progress() passes over
  // it, hence two plans and not three.
  db.client().run(
      "INSERT INTO plan_starts (plan_id, started_on, updated_at) VALUES ('velho', '2020-01-01', "
      "1)");
  const auto progress = repo.progress();
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[0].planId, kYear);
  EXPECT_EQ(progress[0].startedOn, "2025-01-01");
  EXPECT_TRUE(progress[0].reads.empty());
  EXPECT_EQ(progress[1].planId, kPsalms);
  ASSERT_EQ(progress[1].reads.size(), 2u);
  EXPECT_EQ(progress[1].reads[0].day, 1);
  EXPECT_EQ(progress[1].reads[0].readOn, "2025-01-03");
  EXPECT_EQ(progress[1].reads[1].day, 3);
}

TEST_F(PlansRepoTest, StartingARunningPlanChangesNothing) {
  repo.start(kYear, "2025-01-01");
  const auto before = starts();
  clock.advance(1000);
  // Both the date and the clock differ from the first start, so a rewritten row could not equal
  // the one saved before.
  repo.start(kYear, "2025-02-01");
  EXPECT_EQ(starts(), before);
}

TEST_F(PlansRepoTest, StopRemovesStartAndReadsAndARestartBeginsAfresh) {
  repo.start(kYear, "2025-01-01");
  repo.setDay(kYear, 1, true, "2025-01-01");
  repo.setDay(kYear, 2, true, "2025-01-02");
  // Day 2's row is already marked deleted when the stop comes, while day 1's is still live.
  repo.setDay(kYear, 2, false, "2025-01-02");
  clock.advance(100);
  repo.stop(kYear);
  EXPECT_TRUE(repo.progress().empty());
  for (const auto& row : starts()) EXPECT_FALSE(row["deleted_at"].is_null());
  for (const auto& row : reads()) EXPECT_FALSE(row["deleted_at"].is_null());
  EXPECT_EQ(starts()[0]["updated_at"], clock.now());

  const auto stopped = reads();
  repo.stop(kYear);  // not running: nothing
  EXPECT_EQ(reads(), stopped);

  clock.advance(100);
  repo.start(kYear, "2025-03-01");
  const auto progress = repo.progress();
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].startedOn, "2025-03-01");
  // Reviving the start must not bring back the days read before the stop.
  EXPECT_TRUE(progress[0].reads.empty());
  EXPECT_EQ(starts().size(), 1u);  // the same row, revived
}

TEST_F(PlansRepoTest, MarkingADayInTheStateItIsInChangesNothing) {
  repo.start(kYear, "2025-01-01");
  repo.setDay(kYear, 5, false, "2025-01-05");  // never read
  // Unmarking a day that has no row must not create a deleted one.
  EXPECT_TRUE(reads().empty());
  repo.setDay(kYear, 5, true, "2025-01-05");
  const auto once = reads();
  clock.advance(10);
  // A later date for a day already read is ignored: the row keeps 2025-01-05 and its old stamp.
  repo.setDay(kYear, 5, true, "2025-01-06");
  EXPECT_EQ(reads(), once);
  repo.setDay(kYear, 5, false, "2025-01-06");
  EXPECT_TRUE(daysRead().empty());
  EXPECT_EQ(reads()[0]["deleted_at"], clock.now());
  clock.advance(10);
  repo.setDay(kYear, 5, true, "2025-01-07");
  EXPECT_EQ(repo.progress()[0].reads[0].readOn, "2025-01-07");
  EXPECT_EQ(reads().size(), 1u);
}

TEST_F(PlansRepoTest, StampsGrowEvenWithTheClockBehind) {
  repo.start(kYear, "2025-01-01");
  repo.setDay(kYear, 1, true, "2025-01-01");
  // Rows written by a device whose clock is far ahead.
  const std::int64_t ahead = clock.now() + 1'000'000;
  db.client().run("UPDATE plan_starts SET updated_at = ?", {ahead});
  // Day 1 gets a stamp later than its plan's, so the two read rows test both sides of the choice
  // made at the stop.
  db.client().run("UPDATE plan_reads SET updated_at = ?", {ahead + 50});
  repo.setDay(kYear, 2, true, "2025-01-02");  // new row: the clock
  repo.stop(kYear);
  const auto startRow = starts()[0];
  EXPECT_EQ(startRow["updated_at"], ahead + 1);
  EXPECT_EQ(startRow["deleted_at"], ahead + 1);
  const auto readRows = reads();
  EXPECT_EQ(readRows[0]["updated_at"], ahead + 51);  // its own stamp + 1 beats the stop stamp
  EXPECT_EQ(readRows[0]["deleted_at"], ahead + 51);
  EXPECT_EQ(readRows[1]["updated_at"], ahead + 1);  // the stop stamp beats its own + 1

  clock.advance(1);
  repo.start(kYear, "2025-02-01");
  // The clock is still far behind, so the restart counts on from the stop: ahead + 1 becomes ahead
  // + 2.
  EXPECT_EQ(starts()[0]["updated_at"], ahead + 2);
}

// Behind by three days with day 2 read: the start moves so that today is day 1's date, and day 2
// stays read. A plan on track is left as it is.
TEST_F(PlansRepoTest, CatchingUpMovesTheStartAndKeepsTheDaysRead) {
  repo.start(kYear, "2025-01-01");
  repo.setDay(kYear, 2, true, "2025-01-02");
  repo.catchUp(kYear, "2025-01-04");
  auto progress = repo.progress().at(0);
  EXPECT_EQ(progress.startedOn, "2025-01-04");
  // Reads are kept by day number, not by date, so moving the start leaves them on the same days.
  EXPECT_EQ(daysRead(), std::vector<int>{2});
  const auto status = text::planStatus(*text::findPlan(kYear), progress, "2025-01-04");
  EXPECT_EQ(status.state, "on_track");
  EXPECT_EQ(status.focusDay, 1);

  // Days 1 and 2 read and it is day 5: day 3 becomes today's.
  repo.setDay(kYear, 1, true, "2025-01-04");
  repo.catchUp(kYear, "2025-01-08");
  // Day 3 falls two days after the start, so 2025-01-08 less two days gives 2025-01-06.
  EXPECT_EQ(repo.progress().at(0).startedOn, "2025-01-06");

  const auto before = starts();
  repo.catchUp(kYear, "2025-01-08");  // on track now: nothing changes, nothing to sync
  EXPECT_EQ(starts(), before);
  EXPECT_EQ(validationMessage([&] { repo.catchUp(kPsalms, "2025-01-08"); }),
            "Comece o plano antes de pôr em dia.");
}

TEST_F(PlansRepoTest, RefusedWritesLeaveNothingBehind) {
  repo.start(kPsalms, "2025-01-01");
  const auto startsBefore = starts();
  // Valid days run from 1 to the plan's length, and that is checked before whether the plan is
  // running: day 366 of the year plan, which was not started, is refused for its number.
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { repo.start("biblia-2-anos", "2025-01-01"); }, "Plano desconhecido: biblia-2-anos"},
      {[&] { repo.start(kYear, "2025-02-30"); }, "Data inválida: 2025-02-30"},
      {[&] { repo.start(kYear, ""); }, "Data inválida: "},
      {[&] { repo.setDay("x", 1, true, "2025-01-01"); }, "Plano desconhecido: x"},
      {[&] { repo.setDay(kPsalms, 0, true, "2025-01-01"); }, "Dia inválido: 0"},
      {[&] { repo.setDay(kPsalms, 31, true, "2025-01-01"); }, "Dia inválido: 31"},
      {[&] { repo.setDay(kYear, 366, true, "2025-01-01"); }, "Dia inválido: 366"},
      {[&] { repo.setDay(kPsalms, 1, true, "01/02/2025"); }, "Data inválida: 01/02/2025"},
      {[&] { repo.setDay(kYear, 1, true, "2025-01-01"); },
       "Comece o plano antes de marcar uma leitura."},
  };
  for (const auto& c : cases) EXPECT_EQ(validationMessage(c.call), c.message);
  repo.stop(kPsalms);
  EXPECT_EQ(validationMessage([&] { repo.setDay(kPsalms, 1, true, "2025-01-01"); }),
            "Comece o plano antes de marcar uma leitura.");
  EXPECT_TRUE(reads().empty());
  // Only the number of rows is compared, because the stop has since stamped the row that is there.
  EXPECT_EQ(starts().size(), startsBefore.size());
  EXPECT_NO_THROW(repo.start(kPsalms, "2025-01-01"));
  EXPECT_NO_THROW(repo.setDay(kPsalms, 30, true, "2025-01-30"));
}

}  // namespace
}  // namespace kalamo::data
