/*
 * Exercises MarksRepo against a real migrated database, with a manual clock so that stamps can be
 * compared exactly. Marks are written with set and clear, then checked in two ways: forChapter
 * gives the live marks, while rows() reads the raw table and so also shows cleared ones. The last
 * test covers reading a VerseMark from JSON, which needs no database.
 */
#include "data/repos/marks_repo.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/support.h"
#include "store_checks.h"

namespace kalamo::data {
namespace {

using testing::ManualClock;
using testing::tableRows;
using testing::UserDb;
using testing::validationMessage;

class MarksRepoTest : public ::testing::Test {
 protected:
  UserDb db;
  ManualClock clock;
  // Built from db and clock, so it has to be declared after them: members are initialised in
  // declaration order.
  MarksRepo repo{db.client(), clock.clock()};

  nlohmann::json rows() { return tableRows(db.client(), "marks"); }
};

// A mark is one row per verse and style for its whole life: yellow, green, cleared, then blue, and
// the table still holds a single row.
TEST_F(MarksRepoTest, NewColourReplacesTheOldAndClearingRevivesTheSameRow) {
  repo.set(43, 3, 16, "highlight", "yellow");
  clock.advance(10);
  repo.set(43, 3, 16, "highlight", "green");
  EXPECT_EQ(repo.forChapter(43, 3), (std::vector<VerseMark>{{43, 3, 16, "highlight", "green"}}));

  clock.advance(10);
  EXPECT_TRUE(repo.clear(43, 3, 16, "highlight"));
  EXPECT_TRUE(repo.forChapter(43, 3).empty());
  auto all = rows();
  ASSERT_EQ(all.size(), 1u);
  // Clearing keeps the row as a tombstone and moves both stamps to the same moment.
  EXPECT_EQ(all[0]["deleted_at"], clock.now());
  EXPECT_EQ(all[0]["updated_at"], clock.now());

  clock.advance(10);
  repo.set(43, 3, 16, "highlight", "blue");
  all = rows();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["color"], "blue");
  // Setting the mark again must remove the deletion stamp, or the new colour would stay hidden.
  EXPECT_TRUE(all[0]["deleted_at"].is_null());
  EXPECT_EQ(all[0]["updated_at"], clock.now());
}

// Writing an identical mark still counts as a change, so updated_at moves even though the colour
// does not.
TEST_F(MarksRepoTest, SameColourStillMovesTheStamp) {
  repo.set(1, 1, 1, "underline", "pink");
  clock.advance(5);
  repo.set(1, 1, 1, "underline", "pink");
  EXPECT_EQ(rows()[0]["updated_at"], clock.now());
}

TEST_F(MarksRepoTest, ClearingWhatIsNotThereWritesNothing) {
  EXPECT_FALSE(repo.clear(1, 1, 1, "highlight"));
  EXPECT_TRUE(rows().empty());
  repo.set(1, 1, 1, "highlight", "yellow");
  ASSERT_TRUE(repo.clear(1, 1, 1, "highlight"));
  // Taken before the clock moves, so a second clear that rewrote the stamps would show up as a
  // difference.
  const auto tombstone = rows();
  clock.advance(100);
  EXPECT_FALSE(repo.clear(1, 1, 1, "highlight"));
  EXPECT_EQ(rows(), tombstone);  // the tombstone keeps its first stamp
}

TEST_F(MarksRepoTest, ChapterHoldsOneOfEachStylePerVerseInOrder) {
  // Written out of order on purpose: the result must be sorted by verse, then by style, with
  // highlight before underline.
  repo.set(19, 23, 4, "underline", "blue");
  repo.set(19, 23, 1, "underline", "green");
  repo.set(19, 23, 1, "highlight", "yellow");
  repo.set(19, 24, 1, "highlight", "pink");  // next chapter
  repo.set(20, 23, 1, "highlight", "pink");  // another book
  const std::vector<VerseMark> expected = {{19, 23, 1, "highlight", "yellow"},
                                           {19, 23, 1, "underline", "green"},
                                           {19, 23, 4, "underline", "blue"}};
  EXPECT_EQ(repo.forChapter(19, 23), expected);
  const nlohmann::json j = expected[0];
  EXPECT_EQ(j, (nlohmann::json{{"book", 19},
                               {"chapter", 23},
                               {"verse", 1},
                               {"style", "highlight"},
                               {"color", "yellow"}}));
}

// Bad input must be refused before anything is written. Messages quote the rejected value, and
// clear checks book and style just as set does.
TEST_F(MarksRepoTest, RefusedWritesLeaveNothingBehind) {
  repo.set(1, 1, 1, "highlight", "yellow");
  const auto before = rows();
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { repo.set(0, 1, 1, "highlight", "yellow"); }, "Livro inválido: 0"},
      {[&] { repo.set(72, 1, 1, "highlight", "yellow"); }, "Livro inválido: 72"},
      {[&] { repo.set(1, 0, 1, "highlight", "yellow"); }, "Capítulo inválido: 0"},
      {[&] { repo.set(1, 1, -3, "highlight", "yellow"); }, "Versículo inválido: -3"},
      {[&] { repo.set(1, 1, 1, "bold", "yellow"); }, "Tipo de marca inválido: bold"},
      {[&] { repo.set(1, 1, 1, "highlight", "red"); }, "Cor inválida: red"},
      {[&] { repo.set(1, 1, 1, "highlight", "#ffff00"); }, "Cor inválida: #ffff00"},
      {[&] { repo.clear(1, 1, 1, "strike"); }, "Tipo de marca inválido: strike"},
      {[&] { repo.clear(99, 1, 1, "highlight"); }, "Livro inválido: 99"},
  };
  for (const auto& c : cases) EXPECT_EQ(validationMessage(c.call), c.message);
  // The valid mark from the start must survive with its colour and stamp unchanged.
  EXPECT_EQ(rows(), before);
}

TEST(VerseMarkJson, RefusesValuesOfTheWrongType) {
  struct Case {
    const char* json;
    std::string message;
  } cases[] = {
      {R"({"book":"x","chapter":1,"verse":1,"style":"highlight","color":"blue"})",
       "Livro inválido: x"},
      {R"({"book":1,"chapter":1.5,"verse":1,"style":"highlight","color":"blue"})",
       "Capítulo inválido: 1.5"},
      {R"({"book":1,"chapter":1,"style":"highlight","color":"blue"})", "Versículo inválido: null"},
      {R"({"book":1,"chapter":1,"verse":1,"style":3,"color":"blue"})", "Tipo de marca inválido: 3"},
      {R"({"book":1,"chapter":1,"verse":1,"style":"highlight"})", "Cor inválida: null"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(validationMessage([&] { (void)nlohmann::json::parse(c.json).get<VerseMark>(); }),
              c.message)
        << c.json;
  // A whole number written as 2.0 is accepted as 2. The style "u" and colour "c" pass too, because
  // parsing checks their type and leaves the permitted values to the repo.
  EXPECT_EQ(nlohmann::json::parse(R"({"book":2.0,"chapter":1,"verse":1,"style":"u","color":"c"})")
                .get<VerseMark>(),
            (VerseMark{2, 1, 1, "u", "c"}));
}

}  // namespace
}  // namespace kalamo::data
