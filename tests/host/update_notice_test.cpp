// What the update banner and panel decide and write: the six-hour rule, "Depois" until the next
// local midnight (also across a clock change and a year end), the stored release read
// forgivingly, and the size and date texts.

#include "host/update_notice.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "support/temp_dir.h"

namespace kalamo::host {
namespace {

constexpr std::int64_t kHour = 60 * 60 * 1000;
constexpr std::int64_t kMinute = 60 * 1000;

// Runs the test in one time zone and restores the machine's afterwards.
class InTimeZone {
 public:
  explicit InTimeZone(const char* zone) {
    tz_.emplace("TZ", std::string(zone));
    tzset();
  }
  ~InTimeZone() {
    tz_.reset();
    tzset();
  }

 private:
  std::optional<testing::ScopedEnv> tz_;
};

TEST(UpdateNotice, ChecksAgainOnlyOnceSixHoursHavePassed) {
  const std::int64_t now = 1797474600000;
  const struct {
    std::optional<std::string> stored;
    bool due;
  } cases[] = {
      {std::nullopt, true},
      {"", true},
      {"ontem", true},
      {"12x", true},
      {"0", true},
      {"-5", true},
      {std::to_string(now - 5 * kHour - 59 * kMinute), false},
      {std::to_string(now - 6 * kHour), true},
      {std::to_string(now - 6 * kHour + 1), false},
      {std::to_string(now), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    EXPECT_EQ(isUpdateCheckDue(c.stored, now), c.due);
  }
}

TEST(UpdateNotice, LaterHidesThatVersionUntilTheNextLocalMidnight) {
  const InTimeZone berlin("Europe/Berlin");
  // 23:50 on the eve of the spring clock change: midnight is ten minutes away.
  const std::int64_t eve = 1774738200000;
  const std::int64_t midnight = 1774738800000;
  EXPECT_EQ(nextLocalMidnightMs(eve), midnight);
  // On the day of the change (23 hours long) the next midnight is still local midnight.
  EXPECT_EQ(nextLocalMidnightMs(1774771200000), 1774821600000);
  // The last second of a year.
  EXPECT_EQ(nextLocalMidnightMs(1798757999000), 1798758000000);

  const std::string stored = snoozeValue("0.6.0", eve);
  const struct {
    std::optional<std::string> stored;
    const char* version;
    std::int64_t now;
    bool snoozed;
  } cases[] = {
      {stored, "0.6.0", eve, true},
      {stored, "0.6.0", midnight - 1, true},
      {stored, "0.6.0", midnight, false},
      {stored, "0.6.1", eve, false},  // a newer version shows at once
      {stored, "0.6", eve, false},    // only the exact text is snoozed
      {std::nullopt, "0.6.0", eve, false},
      {"{\"version\":\"0.6.0\"}", "0.6.0", eve, false},
      {"{\"version\":\"0.6.0\",\"until\":\"amanhã\"}", "0.6.0", eve, false},
      {"[1,2]", "0.6.0", eve, false},
      {"não é JSON", "0.6.0", eve, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)") + " " + c.version);
    EXPECT_EQ(isSnoozed(c.stored, c.version, c.now), c.snoozed);
  }
}

TEST(UpdateNotice, ReadsTheStoredReleaseForgivingly) {
  const auto full = readStoredUpdate(R"({"version":"0.6.0","notes":"Novo.","date":"2026-12-20"})");
  ASSERT_TRUE(full);
  EXPECT_EQ(noticeJson(*full), (nlohmann::json{{"version", "0.6.0"},
                                               {"notes", "Novo."},
                                               {"date", "2026-12-20"},
                                               {"dateText", "20/12/2026"}}));
  const auto noDate = readStoredUpdate(R"({"version":"0.6.0","notes":3,"date":"20/12/2026"})");
  ASSERT_TRUE(noDate);
  EXPECT_EQ(noDate->notes, "");
  EXPECT_FALSE(noDate->date);
  EXPECT_EQ(noticeJson(*noDate)["dateText"], nullptr);
  for (const char* bad : {"", "null", "\"0.6.0\"", "{}", R"({"version":""})", R"({"version":6})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(readStoredUpdate(std::string(bad)));
  }
  EXPECT_FALSE(readStoredUpdate(std::nullopt));
}

TEST(UpdateNotice, WritesSizesInKilobytesOrMegabytesTheBrazilianWay) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "1 KB"},
      {511, "1 KB"},
      {1536, "2 KB"},
      {1048575, "1024 KB"},
      {1048576, "1 MB"},
      {1572864, "1,5 MB"},
      {12939428, "12,3 MB"},
      {1048576 * 150, "150 MB"},
      {1048576ULL * 1024, "1.024 MB"},
      {1048576 * 10 - 1, "10 MB"},  // 9.99… rounds up to a whole number, without ",0"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(updateSizeText(c.bytes), c.text);
  }
}

TEST(UpdateNotice, ProgressCarriesPercentAndSizesOnlyOnceTheTotalIsKnown) {
  EXPECT_EQ(noticeJson(UpdateProgress{"baixando", 5347737, 12939428}),
            (nlohmann::json{{"phase", "baixando"},
                            {"downloaded", 5347737},
                            {"total", 12939428},
                            {"fraction", 5347737.0 / 12939428.0},
                            {"percent", 41},
                            {"downloadedText", "5,1 MB"},
                            {"totalText", "12,3 MB"}}));
  const auto unknown = noticeJson(UpdateProgress{"baixando", 2048, std::nullopt});
  EXPECT_EQ(unknown["percent"], nullptr);
  EXPECT_EQ(unknown["totalText"], nullptr);
  EXPECT_EQ(unknown["downloadedText"], "2 KB");
  // More bytes than announced never shows more than 100%.
  EXPECT_EQ(noticeJson(UpdateProgress{"baixando", 300, 200})["percent"], 100);
}

}  // namespace
}  // namespace kalamo::host
