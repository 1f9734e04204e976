// The M'Cheyne table generated from the 1842 calendar: shape, partial chapters and sample days.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "text/mcheyne_table.h"

namespace kalamo::text {
namespace {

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
  for (int i = 0; i < 7; ++i) {
    expected.insert({173 + i, std::string("Salmos 119:") + psalm119[i]});
    expected.insert({298 + i, std::string("Salmos 119:") + psalm119[i]});
  }
  ASSERT_EQ(expected.size(), 38u);

  std::set<std::pair<int, std::string>> partial;
  for (int n = 1; n <= 365; ++n)
    for (const std::string& s : day(n))
      if (s.find(':') != std::string::npos) partial.insert({n, s});
  EXPECT_EQ(partial, expected);
}

}  // namespace
}  // namespace kalamo::text
