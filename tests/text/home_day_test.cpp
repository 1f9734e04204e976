// The day's selections of the home screen: local dates, the day index, the verse of the day with
// and without a theme, the psalm of the day and the reading prompts.

#include "text/home_day.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "text/verse_themes.h"

namespace kalamo::text {
namespace {

namespace chr = std::chrono;

// Turns a date literal of a test into a value. A mistyped literal throws with its text, so it
// shows up as a failed test instead of a read from an empty optional.
chr::year_month_day date(const char* text) {
  const auto parsed = parseLocalDate(text);
  if (!parsed) throw std::invalid_argument(text);
  return *parsed;
}

// The February cases follow the Gregorian rule: 2000 is a leap year because 400 divides it, while
// 1900 is not, being divisible by 100 but not by 400. The other refusals cover missing zeros,
// other separators, extra characters on either side and full-width digits, which are not ASCII.
TEST(ParseLocalDate, AcceptsOnlyRealDaysWrittenYyyyMmDd) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"2024-02-29", true},
      {"2000-02-29", true},
      {"1999-12-31", true},
      {"2025-12-31", true},
      {"2026-01-01", true},
      {"2025-02-30", false},
      {"2023-02-29", false},
      {"1900-02-29", false},
      {"2025-04-31", false},
      {"2025-13-01", false},
      {"2025-00-10", false},
      {"2025-01-00", false},
      {"2025-1-01", false},
      {"25-01-01", false},
      {"2025/01/01", false},
      {" 2025-01-01", false},
      {"2025-01-01 ", false},
      {"2025-01-01T00:00", false},
      {"", false},
      {"２０２５-01-01", false},
  };
  for (const Case& c : cases) {
    const auto parsed = parseLocalDate(c.text);
    EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
    // Writing the parsed date back shows that year, month and day each landed in the right field;
    // has_value alone would accept a swapped month and day. The buffer needs 11 bytes, ten
    // characters and the closing NUL.
    if (parsed) {
      char back[16];
      std::snprintf(back, sizeof back, "%04d-%02u-%02u", int(parsed->year()),
                    unsigned(parsed->month()), unsigned(parsed->day()));
      EXPECT_EQ(std::string(back), c.text);
    }
  }
}

// Days before 2000 count down from -1, without a second zero. 2000 has 366 days, so its last day
// is 365 and the next year starts at 366. From 1970 to 2000 there are 30 * 365 days plus 7 leap
// days, hence -10957.
TEST(HomeDayIndex, CountsWholeDaysFromTheFirstOf2000) {
  const std::map<std::string, std::int64_t> cases = {
      {"2000-01-01", 0},    {"2000-01-02", 1},    {"1999-12-31", -1},
      {"2000-02-29", 59},   {"2000-12-31", 365},  {"2001-01-01", 366},
      {"2024-02-29", 8825}, {"2024-03-01", 8826}, {"1970-01-01", -10957},
  };
  for (const auto& [text, index] : cases)
    EXPECT_EQ(homeDayIndex(date(text.c_str())), index) << text;
}

// The % of C++ keeps the sign of the dividend: -1 % 3 is -1, which would be no valid index.
// dayPick has to shift it into 0..count-1, giving 2. For -10957 and 366, the next multiple below
// is -10980, which leaves 23.
TEST(DayPick, IsANonNegativeRemainder) {
  EXPECT_EQ(dayPick(0, 3), 0u);
  EXPECT_EQ(dayPick(7, 3), 1u);
  EXPECT_EQ(dayPick(-1, 3), 2u);
  EXPECT_EQ(dayPick(-3, 3), 0u);
  EXPECT_EQ(dayPick(-10957, 366), 23u);  // 1970-01-01
}

// The dates straddle both ends of the cycle: index 365 gives the last entry, 366 is back at the
// first, and -1 gives the last again. Inserting or moving a table entry changes which verse a date
// shows.
TEST(VerseOfTheDay, WithoutAThemeWalksTheTableOneEntryADay) {
  const std::map<std::string, std::string> cases = {
      {"2000-01-01", "Deuteronômio 6:5"}, {"2000-01-02", "Filipenses 4:6-7"},
      {"2000-12-31", "Romanos 13:14"},    {"2001-01-01", "Deuteronômio 6:5"},
      {"1999-12-31", "Romanos 13:14"},    {"1999-12-30", "João 1:1-3"},
  };
  for (const auto& [text, ref] : cases) {
    // No theme, an empty theme and a theme that no entry carries must agree, so a stale or
    // misspelt theme still yields a verse.
    EXPECT_EQ(verseOfTheDay(date(text.c_str())), ref) << text;
    EXPECT_EQ(verseOfTheDay(date(text.c_str()), ""), ref) << "an empty theme: " << text;
    EXPECT_EQ(verseOfTheDay(date(text.c_str()), "tédio"), ref) << "an unknown theme: " << text;
  }
}

TEST(VerseOfTheDay, WithAThemeCyclesThroughThatThemesEntriesOnly) {
  for (std::string_view theme : {"ansiedade", "criação", "oração"}) {
    std::vector<std::string_view> entries;
    for (const VerseThemeEntry& entry : VERSE_THEMES)
      if (entry.hasTheme(theme)) entries.push_back(entry.ref);
    // With no entries the remainder below would divide by zero, and with a single one each day
    // would match whatever the index was.
    ASSERT_GE(entries.size(), 2u) << theme;

    // Day index n picks entry n mod count, in table order, across a year boundary.
    const auto start = chr::sys_days{date("2000-12-20")};
    // Two full rounds, so the return to the first entry is seen too. The start, 2000-12-20, has
    // day index 354, eleven days before index 365; n = 12 is therefore 1 January 2001, index 366.
    for (int n = 0; n < 2 * static_cast<int>(entries.size()); ++n) {
      // The days are added to a day count and only then turned back into a calendar date, which
      // carries them over the ends of months and years.
      const chr::year_month_day day{start + chr::days{n}};
      EXPECT_EQ(verseOfTheDay(day, theme), entries[dayPick(354 + n, entries.size())])
          << theme << " day " << n;
    }
  }
}

// The candidates are the day of the month and the steps of 30 after it, up to 150. Day 31 has only
// four, as 151 would be past the last psalm. The month, counted from 0, picks one by remainder:
// March is 2, and 2 mod 5 gives 65 on the 5th; December is 11, and 11 mod 4 gives 121 on the 31st.
TEST(PsalmOfTheDay, FollowsTheFivePsalmsADayReading) {
  struct Case {
    const char* date;
    int chapter;
    std::vector<int> candidates;
  };
  const Case cases[] = {
      {"2025-01-01", 1, {1, 31, 61, 91, 121}},
      {"2025-03-05", 65, {5, 35, 65, 95, 125}},
      {"2025-01-31", 31, {31, 61, 91, 121}},
      {"2025-05-31", 31, {31, 61, 91, 121}},  // May is index 4; four candidates
      {"2025-12-31", 121, {31, 61, 91, 121}},
      {"2025-11-30", 30, {30, 60, 90, 120, 150}},
      {"2024-02-29", 59, {29, 59, 89, 119, 149}},
  };
  for (const Case& c : cases) {
    // The extra parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(psalmOfTheDay(date(c.date)), (PsalmOfTheDay{c.chapter, c.candidates})) << c.date;
  }
}

// The texts are compared whole, so rewording or reordering the prompts means changing them here as
// well.
TEST(ReadingPrompts, PickOneOfEachByTheDayAndFillEveryReference) {
  const ReadingPrompts first = readingPrompts(0, "João 3:16–18");
  EXPECT_EQ(first.observe,
            "Leia devagar, de preferência em voz alta. Quais palavras chamam a sua atenção? "
            "Alguma se repete?");
  EXPECT_EQ(first.interpret, "O que este texto diz sobre Deus? E sobre as pessoas?");
  EXPECT_EQ(first.apply, "Que atitude pequena e concreta este texto pede de você hoje?");
  EXPECT_EQ(first.pray,
            "Converse com Deus sobre João 3:16–18: agradeça, confesse, peça. Depois fique um "
            "minuto em silêncio.");

  // A day before 2000-01-01 must still get its prompts: the negative index has to wrap round to
  // the end of each list, as dayPick(-1, 3) gives 2, and not reach in front of it.
  const ReadingPrompts third = readingPrompts(-1, "Salmos 23:1");
  EXPECT_EQ(third.observe,
            "Escreva o texto com as suas palavras. O que ficou de fora quando você resumiu?");
  EXPECT_EQ(third.apply, "Com quem você poderia compartilhar o que leu hoje?");
  EXPECT_EQ(third.pray,
            "Peça a Deus que Salmos 23:1 não fique só na leitura, mas apareça no que você faz "
            "hoje.");

  // A reference that itself looks like the placeholder is inserted, not expanded again.
  EXPECT_EQ(readingPrompts(4, "{ref}").pray,
            "Transforme {ref} em oração, com as suas palavras. Termine entregando o dia a Deus.");
}

}  // namespace
}  // namespace kalamo::text
