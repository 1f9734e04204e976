// getHome through the study service over the fixture packs and a migrated user database: bad
// dates, the missing Bible, where reading resumes, the stories already seen, the latest notes
// and the day's devotional readings.

#include "data/services/home.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/packs/bible_library.h"
#include "data/packs/version_descriptor.h"
#include "data/services/notes.h"
#include "data/services/prefs.h"
#include "data/study_packs.h"
#include "data/study_service.h"
#include "home_packs.h"
#include "support/fixture_packs.h"

namespace kalamo::data {
namespace {

using nlohmann::json;

// Fixture for the getHome tests. The members are built before the constructor body runs, so
// service_ already exists when the home packs are written; the tests first call open() or
// require() after that.
class HomeTest : public ::testing::Test {
 protected:
  HomeTest() { testing::writeHomePacks(packs_.packsDir()); }

  json home(const json& request) { return getHome(*service_.require(), request); }
  // Sends a request with nothing but a date, so the language and the rest are left to getHome.
  json homeOn(const std::string& date) { return home(json{{"date", date}}); }

  // Pulls one string field out of each item, in order. at() throws on a missing key and get on a
  // value that is not a string, so a malformed item fails the test instead of comparing as empty.
  static std::vector<std::string> field(const json& items, const char* key) {
    std::vector<std::string> out;
    for (const json& item : items) out.push_back(item.at(key).get<std::string>());
    return out;
  }

  // Declared before service_, whose initialiser calls packs_.databases(); swapping the two would
  // use packs_ before it is built.
  testing::FixturePacks packs_;
  // A clock that moves one second a call, so that every write has its own time.
  StudyService service_{
      packs_.databases(),
      {.clock = [t = std::make_shared<std::int64_t>(1'735'000'000'000)] { return *t += 1000; }}};
};

TEST_F(HomeTest, RefusesADateThatIsNotARealDay) {
  // Each pair is the value sent and the text the message must show for it: the number 20250101
  // appears as its digits and null as nothing. 2025-02-30 is well formed, so checking the pattern
  // alone would let it through.
  const std::vector<std::pair<json, std::string>> cases = {
      {"2025-02-30", "2025-02-30"},
      {"2023-02-29", "2023-02-29"},
      {"2025-13-01", "2025-13-01"},
      {"25-1-1", "25-1-1"},
      {"", ""},
      {20250101, "20250101"},
      {nullptr, ""},
  };
  for (const auto& [date, shown] : cases) {
    EXPECT_EQ(home(json{{"date", date}}), (json{{"ok", false},
                                                {"code", "bad-reference"},
                                                {"message", "Data inválida: “" + shown + "”."}}))
        << date;
  }
  // A request without the date key is refused with the same code as a malformed one.
  EXPECT_EQ(home(json::object())["code"], "bad-reference");
  // 2024 is a leap year, so 29 February passes here while the same day of 2023 is refused above.
  EXPECT_EQ(homeOn("2024-02-29")["ok"], true);
}

TEST_F(HomeTest, ResumesTheLastPassageOrFallsBackToRomans8) {
  struct Case {
    // An empty ref means that nothing is saved before the call.
    std::optional<std::string> ref, version;
    // resumeRef keeps the reference as it was stored, title is the tidied form for display, and id
    // is the translation expected to open it.
    std::string resumeRef, title, id;
    bool read;  // the user's own last passage, not the suggestion
  };
  // The rows share one database, so the row without a saved passage has to come first: once a
  // later row has saved one, it stays. The last four rows hold references that cannot be opened
  // and fall back to Romanos 8:1-4 with read false.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "Romanos 8:1-4", "Romanos 8:1–4", "livre", false},
      {"Salmos 23", "almeida", "Salmos 23", "Salmos 23", "almeida", true},
      {"sl 23:4", "web", "sl 23:4", "Salmos 23:4", "web", true},
      {"Jo 3:16-17", "kjv", "Jo 3:16-17", "João 3:16–17", "livre", true},  // kjv is not installed
      {"Provérbios 3", "livre", "Provérbios 3", "Provérbios 3", "bpm", true},  // livre lacks it
      {"Apocalipse 22", "livre", "Romanos 8:1-4", "Romanos 8:1–4", "livre", false},
      {"João 30", "livre", "Romanos 8:1-4", "Romanos 8:1–4", "livre", false},
      {"Salmos 23:99", "almeida", "Romanos 8:1-4", "Romanos 8:1–4", "livre", false},
      {"nada disso", std::nullopt, "Romanos 8:1-4", "Romanos 8:1–4", "livre", false},
  };
  for (const Case& c : cases) {
    if (c.ref) saveLastRead(*service_.open(), *c.ref, c.version);
    const json result = homeOn("2025-06-01");
    ASSERT_EQ(result["ok"], true);
    // lastRef reports the stored text even when resume falls back: after "Apocalipse 22" it is
    // still "Apocalipse 22", while resume points to Romanos 8:1-4.
    EXPECT_EQ(result["lastRef"], c.ref ? json(*c.ref) : json());
    EXPECT_EQ(result["resume"]["ref"], c.resumeRef) << c.ref.value_or("-");
    // "sl 23:4" keeps that spelling in ref but becomes "Salmos 23:4" here, and the hyphen of a
    // range becomes an en dash.
    EXPECT_EQ(result["resume"]["title"], c.title) << c.ref.value_or("-");
    EXPECT_EQ(result["resume"]["version"], c.id) << c.ref.value_or("-");
    EXPECT_EQ(result["resume"]["read"], c.read) << c.ref.value_or("-");
    // The expected labels are computed from the translation itself, so the test keeps holding if
    // the wording of the descriptors changes.
    const TranslationInfo& t = service_.require()->bible->translation(c.id);
    EXPECT_EQ(result["resume"]["versionLabel"], versionDescriptor(t).label);
    EXPECT_EQ(result["resume"]["langName"], versionDescriptor(t).langName);
  }
}

TEST_F(HomeTest, ListsTheTranslationsHoldingTheResumeBook) {
  saveLastRead(*service_.open(), "Provérbios 3", std::nullopt);
  // Of the translations installed, bpm alone holds Provérbios, so it is the whole list.
  EXPECT_EQ(field(homeOn("2025-06-01")["versions"], "id"), std::vector<std::string>{"bpm"});
  saveLastRead(*service_.open(), "Romanos 8", "web");
  const auto ids = field(homeOn("2025-06-01")["versions"], "id");
  // Compared as a set because the order of the list is not what is being tested. bpm must be
  // missing, since it does not hold Romanos.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()),
            (std::set<std::string>{"livre", "almeida", "web"}));
}

TEST_F(HomeTest, ReportsSeenStoriesLatestNotesAndTheDaysReadings) {
  markStorySeen(*service_.open(), "2025-01-01", "today");
  markStorySeen(*service_.open(), "2025-01-01", "hymn");
  // Writes the stored list directly, with empty entries at the start, middle and end. Reading it
  // back must skip them and give just today and psalm.
  setPref(*service_.open(), "seen:2025-01-02", ",today,,psalm,");
  // The seven notes sit on the same verse and differ in body and time. The clock of the fixture
  // steps at each call, which makes "newest first" well defined.
  for (int i = 1; i <= 7; ++i) {
    NoteInput note;
    note.book = 43;
    note.chapter = 3;
    note.verseStart = 16;
    note.body = "Nota " + std::to_string(i);
    createNote(*service_.open(), note);
  }

  const json first = homeOn("2025-01-01");
  EXPECT_EQ(first["date"], "2025-01-01");
  EXPECT_EQ(first["seen"], (json{"today", "hymn"}));
  EXPECT_EQ(homeOn("2025-01-02")["seen"], (json{"today", "psalm"}));
  EXPECT_EQ(homeOn("2025-01-03")["seen"], json::array());
  EXPECT_EQ(first["lastRef"], nullptr);
  EXPECT_EQ(first["lastVersion"], nullptr);

  // Seven notes are cut to the five newest, Nota 7 down to Nota 3. The size is asserted first
  // because the lines below index up to 4.
  ASSERT_EQ(first["recent"].size(), 5u);
  EXPECT_EQ(first["recent"][0]["title"], "João 3:16");
  EXPECT_EQ(first["recent"][0]["preview"], "Nota 7");
  EXPECT_EQ(first["recent"][4]["preview"], "Nota 3");

  // spurgeon is the first devotional; both have Portuguese readings on 1 January.
  EXPECT_EQ(field(first["readings"], "period"), (std::vector<std::string>{"morning", "evening"}));
  // This request names no lang and gets Portuguese; the English request further down asks for its
  // own.
  EXPECT_EQ(first["readings"][0]["lang"], "pt");
  EXPECT_EQ(field(first["devotionals"], "id"), (std::vector<std::string>{"spurgeon", "checkbook"}));
  EXPECT_FALSE(first["stories"].empty());
  EXPECT_EQ(first["stories"][0]["slides"][0]["kind"], "verse");

  // In English on 2 January: only spurgeon has readings.
  const json english = home(json{{"date", "2025-01-02"}, {"lang", "en"}});
  EXPECT_EQ(english["readings"][0]["lang"], "en");
  EXPECT_EQ(field(english["devotionals"], "id"), std::vector<std::string>{"spurgeon"});
}

// What the page's other cards need comes in the same answer: the plans, the hymn of the day
// (days since 1970-01-01 mod the hymnal's length: 1 January 2025 is day 20089) and the verse
// themes with the stored one.
TEST_F(HomeTest, CarriesThePlansTheHymnOfTheDayAndTheVerseThemes) {
  struct Case {
    // Both an absent value and the id of a hymnal that is not installed must lead to abc, the
    // first in order.
    std::optional<std::string> storedHymnal;
    std::string hymnal;
    std::int64_t number;
  };
  // abc sorts first and holds one hymn (9); hinos holds 1, 23, 230 and 456 (20089 mod 4 = 1).
  for (const Case& c : std::vector<Case>{
           {std::nullopt, "abc", 9}, {"nao-instalado", "abc", 9}, {"hinos", "hinos", 23}}) {
    SCOPED_TRACE(c.storedHymnal.value_or("(nenhum)"));
    // Each round overwrites the value of the round before, so the last one leaves hinos stored for
    // the check after the loop.
    setPref(*service_.open(), "hymnal", c.storedHymnal);
    const json day = homeOn("2025-01-01");
    EXPECT_EQ(day["hymn"]["hymnal"]["id"], c.hymnal);
    // The remainder is an index into the sorted hymns, not a hymn number: 20089 mod 4 = 1 picks
    // the second of hinos, 23, and any day mod 1 = 0 picks the single hymn of abc.
    EXPECT_EQ(day["hymn"]["hymn"]["number"], c.number);
  }
  // Depends on hinos still being stored from the loop: 20090 mod 4 = 2 gives the third hymn, 230.
  EXPECT_EQ(homeOn("2025-01-02")["hymn"]["hymn"]["number"], 230) << "the next day, the next hymn";

  const json day = homeOn("2025-01-01");
  EXPECT_EQ(day["plans"]["plans"].size(), 4u);
  // No plan was started in this database, so progress is null rather than a zero count.
  EXPECT_EQ(day["plans"]["plans"][0]["progress"], nullptr);
  EXPECT_EQ(day["plans"]["week"].size(), 7u);
  EXPECT_EQ(day["verseThemes"].size(), 30u);
  EXPECT_EQ(day["verseThemes"][0], "alegria");
  EXPECT_EQ(day["verseTheme"], "");
  // The preference is read on each call, so the theme shows in the very next answer.
  setPref(*service_.open(), "verse_theme", "fé");
  EXPECT_EQ(homeOn("2025-01-01")["verseTheme"], "fé");
}

// Does without the fixture, whose packs include Bibles, and builds its own data folder. The folder
// and the environment variable come before Databases, and locals are destroyed in reverse order,
// so both outlast it.
TEST(HomeWithoutBible, AnswersNoDataWhileOtherPacksAreInstalled) {
  testing::TempDir dir;
  testing::ScopedEnv env{"KALAMO_DATA_DIR", dir.path().string()};
  // With a lexicon and a hymnal present the folder is not empty, so the answer below comes from
  // the lack of a Bible and not from the lack of packs.
  testing::writeLexiconPack(dir.path() / "packs");
  testing::writeHymnalPack(dir.path() / "packs");
  host::Databases databases;
  StudyService service{databases};
  // require() still yields usable data without a Bible; it is getHome that refuses, with a message
  // telling the user how to produce the packs.
  EXPECT_EQ(getHome(*service.require(), json{{"date", "2025-01-01"}}),
            (json{{"ok", false},
                  {"code", "no-data"},
                  {"message",
                   "Nenhuma Bíblia instalada. Gere os pacotes com o comando kalamo-pack defaults e "
                   "copie-os para a pasta de pacotes."}}));
  // A bad date is reported first.
  EXPECT_EQ(getHome(*service.require(), json{{"date", "ontem"}})["code"], "bad-reference");
}

}  // namespace
}  // namespace kalamo::data
