/*
 * Checks how cardVersion tells, from the text on a card alone, which Bible version it was read in.
 * One table feeds each case's versions, shown text and preferred id to the function and compares
 * the index it returns, or nullopt when no version fits.
 */
#include "create/card_version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kalamo::create {
namespace {

struct Case {
  const char* name;
  std::vector<VerseInVersion> versions;
  std::string shown;
  std::string preferred;
  std::optional<std::size_t> expected;
};

TEST(CardVersion, PicksTheVersionTheShownTextWasReadIn) {
  const std::vector<VerseInVersion> three = {
      {"web", "For God so loved the world"},
      {"livre", "Porque Deus amou o mundo de tal maneira"},
      {"ara", "Porque Deus amou ao mundo de tal maneira"},
  };
  // The shown text may run on past the verse only after white space: "the world that he gave"
  // matches version 0, "the world, that he gave" matches none. When several versions hold the same
  // text, the preferred id wins, then "ara", then the first in the list.
  const std::vector<Case> cases = {
      {"exact text", three, "Porque Deus amou o mundo de tal maneira", "", 1},
      {"white space differs", three, "  Porque Deus\n amou o  mundo de tal maneira ", "", 1},
      {"the shown text goes on past the verse", three, "For God so loved the world, that he gave",
       "", std::nullopt},
      {"the shown text goes on after a space", three, "For God so loved the world that he gave", "",
       0},
      {"a longer word is not the same word", {{"a", "Deus amou"}}, "Deus amour", "", std::nullopt},
      {"no version holds it", three, "No princípio", "", std::nullopt},
      {"the screen's version first",
       {{"x", "Deus é amor"}, {"ara", "Deus é amor"}, {"mine", "Deus é amor"}},
       "Deus é amor",
       "mine",
       2},
      {"then ara before livre",
       {{"livre", "Deus é amor"}, {"ara", "Deus é amor"}},
       "Deus é amor",
       "",
       1},
      {"else the first candidate", {{"web", "Amen"}, {"kjv", "Amen"}}, "Amen", "livre", 0},
      {"an empty verse never matches", {{"web", ""}}, "", "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cardVersion(c.versions, c.shown, c.preferred), c.expected) << c.name;
}

}  // namespace
}  // namespace kalamo::create
