// The M'Cheyne table generated from the 1842 calendar: shape, partial chapters and sample days.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "text/mcheyne_table.h"
#include "text/osis_books.h"
#include "text/plans.h"
#include "text/reference.h"

namespace kalamo::text {
namespace {

// Days count from 1 as in the calendar, while the table starts at 0; n must stay within 1..365, as
// the index isn't checked. The readings are copied into strings so they compare directly with the
// expected lists.
std::vector<std::string> day(int n) {
  const auto strings = mcheyneTable()[static_cast<std::size_t>(n - 1)].strings();
  return {strings.begin(), strings.end()};
}

TEST(McheyneTable, HasTheCalendarsShape) {
  ASSERT_EQ(mcheyneTable().size(), 365u);
  std::map<int, int> daysByLength;
  int strings = 0;
  for (const McheyneDay& d : mcheyneTable()) {
    ++daysByLength[d.count];
    strings += d.count;
    for (std::string_view s : d.strings()) EXPECT_FALSE(s.empty());
  }
  // The two totals confirm each other: 234 + 103 + 24 + 4 is 365 days, and 234 * 4 + 103 * 5 + 24
  // * 6 + 4 * 7 is 1623 readings. Moving a reading to another day keeps the second total but
  // usually shifts the first.
  EXPECT_EQ(daysByLength, (std::map<int, int>{{4, 234}, {5, 103}, {6, 24}, {7, 4}}));
  EXPECT_EQ(strings, 1623);
}

TEST(McheyneTable, SampleDays) {
  const std::pair<int, std::vector<std::string>> cases[] = {
      {1, {"Gênesis 1", "Mateus 1", "Esdras 1", "Atos 1"}},
      {9, {"Gênesis 9", "Gênesis 10", "Mateus 9", "Esdras 9", "Atos 9"}},
      // Two misprints of the printed calendar, corrected.
      {92, {"Levítico 5", "Salmos 3", "Salmos 4", "Provérbios 20", "Colossenses 3"}},
      {176, {"Deuteronômio 30", "Salmos 119:73-96", "Isaías 57", "Mateus 5"}},
      {365, {"2 Crônicas 36", "Apocalipse 22", "Malaquias 4", "João 21"}},
      // A column that runs into part of the next chapter, and one-chapter books.
      {59, {"Êxodo 11", "Êxodo 12:1-21", "Lucas 14", "Jó 29", "1 Coríntios 15"}},
      {131, {"Números 20", "Salmos 58", "Salmos 59", "Isaías 9:8-21", "Isaías 10:1-4", "Tiago 3"}},
      {325, {"1 Crônicas 16", "Tiago 3", "Obadias 1", "Lucas 5"}},
  };
  for (const auto& [n, expected] : cases) EXPECT_EQ(day(n), expected) << "day " << n;
}

TEST(McheyneTable, PartialChaptersAreTheThirtyEightOfTheCalendar) {
  // Keyed by day and text, since the same range returns on another day: Luke 1:1-38 is read on
  // days 45 and 320.
  std::set<std::pair<int, std::string>> expected = {
      {45, "Lucas 1:1-38"},           {46, "Lucas 1:39-80"},    {320, "Lucas 1:1-38"},
      {321, "Lucas 1:39-80"},         {59, "Êxodo 12:1-21"},    {60, "Êxodo 12:22-51"},
      {130, "Isaías 9:1-7"},          {131, "Isaías 9:8-21"},   {131, "Isaías 10:1-4"},
      {132, "Isaías 10:5-34"},        {144, "Salmos 78:1-37"},  {145, "Salmos 78:38-72"},
      {269, "Salmos 78:1-37"},        {270, "Salmos 78:38-72"}, {173, "Deuteronômio 28:1-19"},
      {174, "Deuteronômio 28:20-68"}, {184, "Josué 6:1-5"},     {185, "Josué 6:6-27"},
      {208, "Juízes 11:1-11"},        {209, "Juízes 11:12-40"}, {339, "2 Crônicas 6:1-11"},
      {340, "2 Crônicas 6:12-42"},    {359, "Zacarias 13:1"},   {360, "Zacarias 13:2-9"},
  };
  // Psalm 119 in seven parts, 24 verses each but the last (145-176), twice a year.
  const char* psalm119[] = {"1-24", "25-48", "49-72", "73-96", "97-120", "121-144", "145-176"};
  // The parts fall on consecutive days, 173 to 179 and again 298 to 304. For i = 3 this gives
  // "Salmos 119:73-96" on day 176, the same as in the sample days.
  for (int i = 0; i < 7; ++i) {
    expected.insert({173 + i, std::string("Salmos 119:") + psalm119[i]});
    expected.insert({298 + i, std::string("Salmos 119:") + psalm119[i]});
  }
  // Guards the list itself: a set silently drops a repeated entry, so a slip above would show
  // here. 24 entries are written out and 14 come from the loop.
  ASSERT_EQ(expected.size(), 38u);

  std::set<std::pair<int, std::string>> partial;
  // A colon marks a partial reading, as whole chapters are written without verses. Comparing
  // complete sets catches both a missing part and an unexpected one.
  for (int n = 1; n <= 365; ++n)
    for (const std::string& s : day(n))
      if (s.find(':') != std::string::npos) partial.insert({n, s});
  EXPECT_EQ(partial, expected);
}

// The calendar reads the Old Testament once and the New Testament and the Psalms twice; a chapter
// read in parts is covered by consecutive verse ranges starting at verse 1.
TEST(McheyneTable, CoversTheBibleAsTheCalendarPromises) {
  std::map<int, int> chapters;  // book -> chapter count, from the one-year plan
  for (const auto& d : findPlan("biblia-1-ano")->days)
    for (const std::string& reading : d) {
      const auto ref = parseReference(reading, {.lang = "pt"});
      // The highest chapter number seen for a book serves as its chapter count, so the order of
      // the plan's readings doesn't matter.
      chapters[ref->book] = std::max(chapters[ref->book], *ref->chapter);
    }

  // Counts how often each book and chapter is read whole; the parts are added to it further down.
  std::map<std::pair<int, int>, int> whole;
  // For each chapter, maps a verse range to the number of times it is read. The inner map sorts by
  // first verse, which the check for gaps relies on.
  std::map<std::pair<int, int>, std::map<std::pair<int, int>, int>> parts;
  for (int n = 1; n <= 365; ++n)
    for (const std::string& reading : day(n)) {
      const auto ref = parseReference(reading, {.lang = "pt"});
      ASSERT_TRUE(ref && ref->chapter) << "day " << n << ": " << reading;
      // Formatting the parsed reference must give the same text again, so the table is held to the
      // program's own spelling of names and ranges.
      EXPECT_EQ(formatReference(*ref), reading) << "day " << n;
      const std::pair<int, int> chapter{ref->book, *ref->chapter};
      if (ref->verseStart)
        ++parts[chapter][{*ref->verseStart, *ref->verseEnd}];
      else
        ++whole[chapter];
    }

  // For Luke 1 the ranges are 1-38 and 39-80, each read twice: nextVerse goes 1, 39, 81. A gap or
  // an overlap breaks the first check, and a part read less often than the others breaks the
  // second.
  for (const auto& [chapter, ranges] : parts) {
    int nextVerse = 1;
    for (const auto& [range, copies] : ranges) {
      EXPECT_EQ(range.first, nextVerse) << chapter.first << " " << chapter.second;
      EXPECT_EQ(copies, ranges.begin()->second) << chapter.first << " " << chapter.second;
      nextVerse = range.second + 1;
    }
    // One set of parts makes one reading of the chapter, so the copies of a single range are
    // added, not the sum over the ranges.
    whole[chapter] += ranges.begin()->second;
  }

  for (const auto& [book, count] : chapters)
    for (int chapter = 1; chapter <= count; ++chapter) {
      // Book 19 is the Psalms and 40 onwards the New Testament, both read twice. A chapter the
      // table leaves out counts as 0 and fails.
      const int expected = (book >= 40 || book == 19) ? 2 : 1;
      EXPECT_EQ(whole[std::pair(book, chapter)], expected)
          << "book " << book << " chapter " << chapter;
    }
  EXPECT_EQ(whole.size(), 1189u);  // nothing outside the canon
}

// One OSIS reading of the transcription ("Gen.9", "Ps.119.1-Ps.119.24", "Zech.13.1") in the
// program's coordinates; a reference outside that shape gives book 0.
PassageRef fromOsis(const std::string& osis) {
  // Splits at the hyphen: "Ps.119.1-Ps.119.24" gives "Ps.119.1" and "Ps.119.24". Without a hyphen
  // the first part is the whole text and the last stays empty.
  const std::string first = osis.substr(0, osis.find('-'));
  const std::string last =
      osis.find('-') == std::string::npos ? "" : osis.substr(osis.find('-') + 1);
  std::vector<std::string> parts;
  // When no dot is left, dot is set to the end of the text, so the last piece is still taken and
  // the next start lies past the end, which stops the loop. Even an empty text yields one piece,
  // so parts[0] exists.
  for (std::size_t start = 0, dot; start <= first.size(); start = dot + 1) {
    dot = first.find('.', start);
    if (dot == std::string::npos) dot = first.size();
    parts.push_back(first.substr(start, dot - start));
  }
  PassageRef ref;
  ref.book = bookIdFromOsis(parts[0]).value_or(0);
  if (parts.size() > 1) ref.chapter = std::stoi(parts[1]);
  if (parts.size() > 2) {
    ref.verseStart = std::stoi(parts[2]);
    // A single verse ends where it starts: "Zech.13.1" gives 1 to 1. For a range only the number
    // after the last dot of the second half counts, 24 in "Ps.119.24".
    ref.verseEnd = last.empty() ? *ref.verseStart : std::stoi(last.substr(last.rfind('.') + 1));
  }
  return ref;
}

// The committed table against the transcription it was generated from, string by string.
TEST(McheyneTable, MatchesTheTranscribedCalendar) {
  const auto dir = testing::content_dir();
  // Without the folder or the file the test is reported as skipped, so a machine lacking the
  // sources doesn't fail.
  if (dir.empty()) GTEST_SKIP() << "no content folder";
  std::ifstream csv(dir / "plans/mcheyne/mcheyne-1842-strings.csv");
  if (!csv) GTEST_SKIP() << "no M'Cheyne transcription";

  std::map<int, std::vector<PassageRef>> expected;
  std::string line;
  std::getline(csv, line);  // day,column,seq,osis
  while (std::getline(csv, line)) {
    // getline leaves the carriage return of a Windows line ending in place, and it would otherwise
    // become part of the reference.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // stoi stops at the first comma, so it reads just the day column; the reference is whatever
    // follows the last comma. Rows of one day are kept in file order, which the comparison below
    // depends on.
    const int n = std::stoi(line);
    expected[n].push_back(fromOsis(line.substr(line.rfind(',') + 1)));
  }
  ASSERT_EQ(expected.size(), 365u);
  for (int n = 1; n <= 365; ++n) {
    // Both sides are compared as references, so the spelling of book names plays no part. A
    // reading that can't be parsed keeps its place as a default PassageRef, and the lists stay
    // aligned.
    std::vector<PassageRef> actual;
    for (const std::string& reading : day(n))
      actual.push_back(parseReference(reading, {.lang = "pt"}).value_or(PassageRef{}));
    EXPECT_EQ(actual, expected[n]) << "day " << n;
  }
}

}  // namespace
}  // namespace kalamo::text
