#include <gtest/gtest.h>

#include <ctime>

#include "data/repos/notes_repo.h"
#include "notes_support.h"

namespace kalamo::data {
namespace {

// Local days three hours behind UTC (as in São Paulo), so local and UTC midnights differ.
class OnThisDayTest : public testing::NotesFixture {
 protected:
  // A note written at the given local time.
  Note writtenAt(int y, int m, int d, int hour, const std::string& body) {
    clock_.set(localMidnightMs(y, m, d) + hour * 3'600'000LL);
    return note(43, 3, 16, 16, body);
  }
  Note sermonDated(const std::string& date) {
    NoteInput in{43, 3, 16, 16, "", kSermonHeard, date, std::nullopt};
    return repo_.create(in);
  }

  kalamo::testing::ScopedTimeZone zone_{"<-03>3"};
};

TEST_F(OnThisDayTest, FindsNotesWrittenAndSermonsDatedOnTheDayInEarlierYears) {
  EXPECT_TRUE(repo_.onThisDay(7, 4, 2025).empty());  // no notes at all

  const Note early = writtenAt(2019, 7, 4, 0, "meia-noite local");
  const Note late = writtenAt(2023, 7, 4, 23, "fim do dia");
  writtenAt(2023, 7, 5, 0, "dia seguinte");
  writtenAt(2022, 7, 3, 23, "véspera");
  writtenAt(2025, 7, 4, 12, "este ano");
  clock_.set(localMidnightMs(2024, 1, 10));
  const Note sermon = sermonDated("2021-07-04");
  sermonDated("2025-07-04");  // this year: not an earlier year
  sermonDated("2021-07-05");
  const Note deleted = writtenAt(2020, 7, 4, 12, "apagada");
  repo_.remove(deleted.id);

  EXPECT_EQ(ids(repo_.onThisDay(7, 4, 2025)), (std::vector{sermon.id, late.id, early.id}));
  EXPECT_EQ(ids(repo_.onThisDay(7, 4, 2025, 2)), (std::vector{sermon.id, late.id}));
}

TEST_F(OnThisDayTest, TwentyNinthOfFebruaryLooksOnlyAtLeapYears) {
  const Note leap = writtenAt(2020, 2, 29, 10, "bissexto");
  writtenAt(2021, 3, 1, 10, "1º de março");  // where 29 February 2021 would roll over
  writtenAt(2023, 2, 28, 10, "28 de fevereiro");
  EXPECT_EQ(ids(repo_.onThisDay(2, 29, 2024)), std::vector{leap.id});
  EXPECT_TRUE(repo_.onThisDay(2, 30, 2024).empty());
  EXPECT_TRUE(repo_.onThisDay(13, 1, 2024).empty());
}

TEST_F(OnThisDayTest, LooksBackAtMostOneHundredYearsAndNotBeforeTheEarliestNote) {
  const Note old = writtenAt(1920, 5, 10, 9, "muito antiga");
  EXPECT_EQ(ids(repo_.onThisDay(5, 10, 2020)), std::vector{old.id});
  EXPECT_TRUE(repo_.onThisDay(5, 10, 2021).empty());

  // A sermon dated before the earliest note written is out of reach.
  repo_.remove(old.id);
  writtenAt(2015, 1, 1, 9, "a mais antiga agora");
  clock_.set(localMidnightMs(2024, 1, 1));
  sermonDated("2010-05-10");
  const Note inside = sermonDated("2016-05-10");
  EXPECT_EQ(ids(repo_.onThisDay(5, 10, 2025)), std::vector{inside.id});
}

}  // namespace
}  // namespace kalamo::data
