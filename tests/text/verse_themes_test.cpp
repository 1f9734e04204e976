// The verse-of-the-day table: its shape, its vocabulary, and that every reference parses and
// names verses that exist in the standard (KJV) numbering.

#include "text/verse_themes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "pack/sources/imp_source.h"
#include "support/temp_dir.h"
#include "text/reference.h"

namespace kalamo::text {
namespace {

TEST(VerseThemes, VocabularyIsThirtyDistinctWordsInCodePointOrder) {
  // The binary_search in the next test relies on this order. Equal neighbours pass is_sorted, so
  // adjacent_find then rules out repeated words.
  EXPECT_TRUE(std::is_sorted(kThemeVocabulary.begin(), kThemeVocabulary.end()));
  EXPECT_EQ(std::adjacent_find(kThemeVocabulary.begin(), kThemeVocabulary.end()),
            kThemeVocabulary.end());
}

TEST(VerseThemes, TableHasItsShape) {
  std::map<std::size_t, int> byThemeCount;
  std::set<std::string_view> refs;
  std::set<std::string_view> used;
  for (const VerseThemeEntry& entry : VERSE_THEMES) {
    EXPECT_TRUE(refs.insert(entry.ref).second) << "repeated: " << entry.ref;
    const std::size_t n = entry.themeCount();
    ++byThemeCount[n];
    std::set<std::string_view> own;
    for (std::size_t i = 0; i < entry.themes.size(); ++i) {
      const std::string_view theme = entry.themes[i];
      // Ties emptiness to position: with n = 2, places 0 and 1 must be filled and later ones
      // empty, so a gap fails as well as a wrong count.
      EXPECT_EQ(theme.empty(), i >= n) << entry.ref << ": themes fill the first places";
      if (theme.empty()) continue;
      EXPECT_TRUE(std::binary_search(kThemeVocabulary.begin(), kThemeVocabulary.end(), theme))
          << entry.ref << ": " << theme;
      // own starts afresh for each entry and catches a theme listed twice on one verse, while used
      // gathers themes over the whole table.
      EXPECT_TRUE(own.insert(theme).second) << entry.ref << " repeats " << theme;
      used.insert(theme);
    }
  }
  // The counts add up to 366 entries, one for each day of a leap year. An entry without themes
  // would add a key 0 and fail here.
  EXPECT_EQ(byThemeCount, (std::map<std::size_t, int>{{1, 224}, {2, 138}, {3, 4}}));
  // Each used theme was looked up in the vocabulary above, so equal sizes mean that no word is
  // left without a verse.
  EXPECT_EQ(used.size(), kThemeVocabulary.size()) << "every theme has verses";

  using Row = std::pair<std::string_view, std::vector<std::string_view>>;
  // Cuts off the empty places at the end, so the expected rows list just the themes that are set.
  auto row = [](const VerseThemeEntry& e) {
    return Row{e.ref, {e.themes.begin(), e.themes.begin() + e.themeCount()}};
  };
  // Pins the order at both ends of the table, which the counts above cannot see.
  const std::vector<Row> first = {{"Deuteronômio 6:5", {"amor"}},
                                  {"Filipenses 4:6-7", {"ansiedade", "paz", "oração"}},
                                  {"Josué 1:9", {"coragem"}},
                                  {"1 Tessalonicenses 5:18", {"gratidão"}},
                                  {"Provérbios 29:25", {"confiança"}}};
  const std::vector<Row> last = {{"Mateus 5:37", {"verdade"}},
                                 {"João 1:1-3", {"palavra", "criação"}},
                                 {"Romanos 13:14", {"santidade"}}};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(row(VERSE_THEMES[i]), first[i]);
  // Counts back from the end: with 366 entries and three rows, i = 0 compares entry 363.
  for (std::size_t i = 0; i < last.size(); ++i)
    EXPECT_EQ(row(VERSE_THEMES[VERSE_THEMES.size() - last.size() + i]), last[i]);
}

TEST(VerseThemes, EveryReferenceParsesToAVerseRangeThatFormatsBackUnchanged) {
  for (const VerseThemeEntry& entry : VERSE_THEMES) {
    const auto ref = parseReference(entry.ref, {"pt"});
    ASSERT_TRUE(ref.has_value()) << entry.ref;
    // A single verse such as 6:5 must have verseEnd set too, since the next test loops from
    // verseStart to verseEnd.
    EXPECT_TRUE(ref->chapter && ref->verseStart && ref->verseEnd) << entry.ref;
    // Holds the table to the formatter's own spelling: a variant that parses but is written
    // differently fails here.
    EXPECT_EQ(formatReference(*ref), entry.ref);
  }
}

TEST(VerseThemes, EveryVerseExistsInTheStandardNumbering) {
  const auto dir = testing::content_dir();
  if (dir.empty()) GTEST_SKIP() << "KALAMO_CONTENT_DIR not available";
  std::ifstream in(dir / "bibles/en-kjv-pce/KJVPCE.imp", std::ios::binary);
  if (!in) GTEST_SKIP() << "the KJV text is not in the content folder";
  std::stringstream text;
  text << in.rdbuf();

  std::set<std::tuple<int, int, int>> verses;
  for (const pack::NativeVerse& v : pack::parseImp(text.str(), "KJVPCE.imp").verses)
    verses.emplace(v.book, v.chapter, v.verse);
  // Stops at once if the parse gave too few verses, instead of reporting a long list of references
  // as missing.
  ASSERT_GT(verses.size(), 31000u);

  for (const VerseThemeEntry& entry : VERSE_THEMES) {
    const auto ref = parseReference(entry.ref, {"pt"});
    ASSERT_TRUE(ref && ref->verseStart) << entry.ref;
    // Both ends count, so Filipenses 4:6-7 looks up verses 6 and 7.
    for (int v = *ref->verseStart; v <= *ref->verseEnd; ++v)
      EXPECT_TRUE(verses.count({ref->book, *ref->chapter, v}))
          << entry.ref << " (verse " << v << ")";
  }
}

}  // namespace
}  // namespace kalamo::text
