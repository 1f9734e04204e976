/*
 * Checks the generators of random ids by drawing many and looking at their shape and spread, and
 * the date helpers by fixed examples. Results that depend on local time are computed under a time
 * zone set for that test, so the machine's own zone doesn't matter.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <set>

#include "data/attachment_id.h"
#include "data/clock.h"
#include "data/ids.h"
#include "support.h"

namespace kalamo::data {
namespace {

TEST(Ids, UuidsAreVersionFourInLowerCaseAndDistinct) {
  // The fixed 4 is the version digit, and [89ab] holds the variant bits 10 at the top of its
  // group.
  const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = randomUuidV4();
    ASSERT_TRUE(std::regex_match(id, shape)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 2000u);
}

TEST(Ids, AttachmentIdsUseEveryCharacterOfTheirAlphabet) {
  std::set<char> chars;
  // 200 ids of 16 characters give 3,200 draws from 36 characters, so with an even choice a missing
  // one is practically impossible.
  for (int i = 0; i < 200; ++i) {
    const std::string id = newAttachmentId();
    ASSERT_EQ(id.size(), 16u);
    for (char c : id) {
      ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << id;
      chars.insert(c);
    }
  }
  EXPECT_EQ(chars.size(), 36u);
}

TEST(Clock, CalendarHelpers) {
  EXPECT_TRUE(isRealDate(2024, 2, 29));
  // Centuries are leap years only when divisible by 400: 2000 is, 1900 isn't.
  EXPECT_TRUE(isRealDate(2000, 2, 29));
  EXPECT_FALSE(isRealDate(1900, 2, 29));
  EXPECT_FALSE(isRealDate(2023, 2, 29));
  EXPECT_FALSE(isRealDate(2024, 4, 31));
  EXPECT_FALSE(isRealDate(2024, 13, 1));
  EXPECT_FALSE(isRealDate(2024, 1, 0));
  EXPECT_EQ(isoDate(987, 3, 4), "0987-03-04");
  EXPECT_EQ(isoDate(2024, 12, 31), "2024-12-31");
}

TEST(Clock, LocalDaysFollowTheTimeZone) {
  testing::ScopedTimeZone zone("<-03>3");              // three hours behind UTC, no daylight saving
  const std::int64_t utcMidnight = 1'704'067'200'000;  // 2024-01-01T00:00:00Z
  EXPECT_EQ(localDateOf(utcMidnight), (LocalDate{2023, 12, 31}));
  EXPECT_EQ(localIsoDate(utcMidnight + 3 * 3'600'000), "2024-01-01");
  // Local midnight is 03:00 UTC in this zone.
  EXPECT_EQ(localMidnightMs(2024, 1, 1), utcMidnight + 3 * 3'600'000);
  EXPECT_EQ(localMidnightMs(2024, 1, 32), localMidnightMs(2024, 2, 1));  // carries over
  EXPECT_EQ(localDateOf(-1), (LocalDate{1969, 12, 31}));                 // before the epoch
}

}  // namespace
}  // namespace kalamo::data
