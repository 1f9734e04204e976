// Captions of the home screen's word story: surface forms without paragraph marks and
// punctuation, glosses without trailing punctuation, capitalised dictionary glosses.

#include "text/story_word.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kalamo::text {
namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

TEST(StoryWord, TitleDropsParagraphMarksThenTrailingPunctuation) {
  const Cases cases = {
      {"הָאָֽרֶץ׃ פ", "הָאָֽרֶץ"},                // sof pasuq and the open paragraph mark
      {"הָאָֽרֶץ׃ ס", "הָאָֽרֶץ"},                // the closed paragraph mark
      {"עַל־", "עַל"},                      // maqaf
      {"פ", "פ"},                         // a pe that is the word itself stays
      {"כָּף", "כָּף"},                       // final pe is a letter
      {"κόσμον·", "κόσμον"},              // Greek ano teleia
      {"λόγος, ", "λόγος"},               //
      {"ζωὴν αἰώνιον.", "ζωὴν αἰώνιον"},  //
      {"Θεὸς", "Θεὸς"},                   //
      {" ;", ""},                         //
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(storyWordTitle(in), out) << in;
}

TEST(StoryWord, GlossLosesTrailingSpacesAndPunctuationOnly) {
  const Cases cases = {
      {"the world, ", "the world"},
      {"God.;:", "God"},
      {"[the] beginning", "[the] beginning"},
      {"so (that)", "so (that)"},
      {"who? ", "who?"},
      {"", ""},
      {" .", ""},
      {"a, b", "a, b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(trimGloss(in), out) << in;
}

TEST(StoryWord, UpperFirstCapitalisesOneCharacter) {
  const Cases cases = {
      {"beginning", "Beginning"},
      {"élan", "Élan"},
      {"λόγος", "Λόγος"},
      {"God", "God"},
      {"1 time", "1 time"},
      {"", ""},
      {"\xFF"
       "abc",
       "\xFF"
       "abc"},  // a broken byte is left alone
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(upperFirst(in), out) << in;
}

}  // namespace
}  // namespace kalamo::text
