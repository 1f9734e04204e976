/*
 * Checks the settings store on a user database: plain values, the keys a preference may use, the
 * stories seen per day and the last reading place. Removing a key keeps its row as a tombstone, so
 * the tests read the table through rows() as well as asking the repo. The manual clock moves only
 * when a test advances it, so equal rows after an advance show that nothing was rewritten.
 */
#include "data/repos/settings_repo.h"

#include <gtest/gtest.h>

#include "data/support.h"
#include "store_checks.h"

namespace kalamo::data {
namespace {

using testing::ManualClock;
using testing::tableRows;
using testing::UserDb;
using testing::validationMessage;

class SettingsRepoTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so db and clock must stay above
  // repo, which is made from both.
  UserDb db;
  ManualClock clock;
  SettingsRepo repo{db.client(), clock.clock()};

  nlohmann::json rows() { return tableRows(db.client(), "settings"); }
};

TEST_F(SettingsRepoTest, SetRemoveAndRevive) {
  EXPECT_EQ(repo.get("reading_theme"), std::nullopt);
  repo.set("reading_theme", "sepia");
  EXPECT_EQ(repo.get("reading_theme"), "sepia");
  clock.advance(5);
  repo.remove("reading_theme");
  EXPECT_EQ(repo.get("reading_theme"), std::nullopt);
  auto all = rows();
  // The row outlives the removal with an empty value and a deletion time, while get() answers as
  // if it were gone.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["value"], "");
  EXPECT_EQ(all[0]["deleted_at"], clock.now());
  EXPECT_EQ(all[0]["updated_at"], clock.now());

  clock.advance(5);
  repo.set("reading_theme", "dark");
  all = rows();
  EXPECT_EQ(all[0]["value"], "dark");
  EXPECT_TRUE(all[0]["deleted_at"].is_null());
  EXPECT_EQ(all[0]["updated_at"], clock.now());
}

TEST_F(SettingsRepoTest, RemovingWhatWasNeverSetWritesNothing) {
  repo.remove("hymnal");
  EXPECT_TRUE(rows().empty());
}

TEST_F(SettingsRepoTest, GetManyAnswersEveryKeyAsked) {
  repo.set("a", "1");
  repo.set("b", "2");
  repo.remove("b");
  // A removed key and one that was never set look the same: both are in the answer, without a
  // value.
  const SettingsRepo::Values expected = {{"a", "1"}, {"b", std::nullopt}, {"c", std::nullopt}};
  EXPECT_EQ(repo.getMany({"a", "b", "c"}), expected);
  EXPECT_TRUE(repo.getMany({}).empty());
}

// Names match whole and by case, and a "reading_" prefix alone is not enough. A "seen:" key needs
// a zero-padded date and nothing after it; whether the day exists is left to markStorySeen, which
// refuses such dates.
TEST(SettingsKeys, AllowedKeys) {
  struct Case {
    const char* key;
    bool allowed;
  } cases[] = {
      {"last_ref", true},
      {"reading_page_turn", true},
      {"annotations_hidden", true},
      {"seen:2025-02-30", true},  // shape only
      {"lastRef", false},
      {"reading_font_size", false},
      {"seen:2025-1-01", false},
      {"seen:2025-01-01x", false},
      {"seen:", false},
      {"seen:2025/01/01", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingsRepo::isAllowedPrefKey(c.key), c.allowed) << c.key;
}

TEST_F(SettingsRepoTest, PrefsOnlyTouchAllowedKeys) {
  repo.set("last_ref", "João 3");
  repo.set("secret", "x");
  const SettingsRepo::Values expected = {{"last_ref", "João 3"}, {"reading_theme", std::nullopt}};
  // An allowed key without a value stays in the answer as empty, but a key that is not allowed is
  // left out, even though "secret" has a value.
  EXPECT_EQ(repo.getPrefs({"last_ref", "reading_theme", "secret"}), expected);

  // Writes to other keys are ignored without an error, so a caller gets no sign that nothing was
  // stored.
  repo.setPref("secret", "changed");
  repo.setPref("other", "y");
  EXPECT_EQ(repo.get("secret"), "x");
  EXPECT_EQ(repo.get("other"), std::nullopt);

  repo.setPref("reading_theme", "night");
  EXPECT_EQ(repo.get("reading_theme"), "night");
  // Setting no value removes the key, which is why its row still counts below.
  repo.setPref("reading_theme", std::nullopt);
  EXPECT_EQ(repo.get("reading_theme"), std::nullopt);
  EXPECT_EQ(rows().size(), 3u);  // last_ref, reading_theme (a tombstone), secret
}

TEST_F(SettingsRepoTest, StoriesSeenAreListedOncePerDay) {
  EXPECT_EQ(repo.markStorySeen("2025-03-01", "davi"), (std::vector<std::string>{"davi"}));
  EXPECT_EQ(repo.markStorySeen("2025-03-01", "rute-1"),
            (std::vector<std::string>{"davi", "rute-1"}));
  // The rows include updated_at, so after the clock moves, even rewriting the same value would
  // make the later comparison fail.
  const auto stamped = rows();
  clock.advance(10);
  EXPECT_EQ(repo.markStorySeen("2025-03-01", "davi"), (std::vector<std::string>{"davi", "rute-1"}));
  EXPECT_EQ(rows(), stamped);  // already seen: nothing written
  EXPECT_EQ(repo.get("seen:2025-03-01"), "davi,rute-1");
  EXPECT_EQ(repo.markStorySeen("2025-03-02", "davi"), (std::vector<std::string>{"davi"}));

  repo.set("seen:2025-03-03", ",a,,b,");  // empty parts from elsewhere are dropped
  EXPECT_EQ(repo.markStorySeen("2025-03-03", "c"), (std::vector<std::string>{"a", "b", "c"}));
  // The cleaned list is also written back, so ",a,,b," is stored as "a,b,c" once "c" is added.
  EXPECT_EQ(repo.get("seen:2025-03-03"), "a,b,c");
}

TEST_F(SettingsRepoTest, StorySeenRefusals) {
  const auto before = rows();
  // 2023 was not a leap year, and 41 characters is one over the limit. A comma is refused because
  // stories are stored joined by commas, where "a,b" would read back as two.
  struct Case {
    std::string date, story, message;
  } cases[] = {
      {"2023-02-29", "davi", "Data inválida: 2023-02-29"},
      {"2025-3-01", "davi", "Data inválida: 2025-3-01"},
      {"2025-03-01", std::string(41, 'a'), "Story inválido: " + std::string(41, 'a')},
      {"2025-03-01", "", "Story inválido: "},
      {"2025-03-01", "a,b", "Story inválido: a,b"},
      {"2025-03-01", "davi rei", "Story inválido: davi rei"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(validationMessage([&] { repo.markStorySeen(c.date, c.story); }), c.message);
  EXPECT_EQ(rows(), before);
  // The accepted side of both limits: a leap day that exists and a story of exactly 40 characters.
  EXPECT_NO_THROW(repo.markStorySeen("2024-02-29", std::string(40, 'Z')));
}

TEST_F(SettingsRepoTest, LastReadIsOnlyRewrittenWhenItChanged) {
  repo.saveLastRead("  João 3:16 ", "arc");
  EXPECT_EQ(repo.get("last_ref"), "João 3:16");
  EXPECT_EQ(repo.get("last_version"), "arc");
  const auto stamped = rows();

  clock.advance(10);
  // Leaving out the version keeps the stored one, and the reference is compared after trimming, so
  // neither call writes.
  repo.saveLastRead("João 3:16");
  repo.saveLastRead("João 3:16", "arc");
  EXPECT_EQ(rows(), stamped);

  // Each of the two keys is compared on its own: only last_version gets a new stamp.
  repo.saveLastRead("João 3:16", "nvi");
  const auto after = rows();
  EXPECT_EQ(after[0]["key"], "last_ref");
  EXPECT_EQ(after[0]["updated_at"], stamped[0]["updated_at"]);
  EXPECT_EQ(after[1]["value"], "nvi");
  EXPECT_EQ(after[1]["updated_at"], clock.now());

  // Whitespace, line breaks and tabs included, trims to nothing and is refused before any row
  // changes.
  EXPECT_EQ(validationMessage([&] { repo.saveLastRead(" \n\t"); }), "Referência vazia.");
  EXPECT_EQ(rows(), after);
}

}  // namespace
}  // namespace kalamo::data
