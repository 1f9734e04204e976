/*
 * Runs TextMarksRepo on a user database with a hand-driven clock and predictable ids, then checks
 * the JSON form of TextMark by itself. Writes go through set and clearRange, and two views show
 * what they did: chapter() returns the marks still live in one chapter and translation, while
 * rows() returns the raw table, where removed marks remain as tombstones. Comparing the two tells
 * a removal from a mark that was never stored. Refused input is checked by its exact message and
 * by the table staying as it was.
 */
#include "data/repos/text_marks_repo.h"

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

// The result is valid as it stands if start is below end, so a test changes just the field it is
// about. The id and lineStyle keep their defaults.
TextMark mark(std::int64_t start, std::int64_t end, std::string style = "highlight",
              std::string color = "yellow") {
  TextMark m;
  m.book = 43;
  m.chapter = 3;
  m.verse = 16;
  m.translationId = "arc";
  m.start = start;
  m.end = end;
  m.quote = "amou o mundo";
  m.style = std::move(style);
  m.color = std::move(color);
  return m;
}

class TextMarksRepoTest : public ::testing::Test {
 protected:
  UserDb db;
  ManualClock clock;
  // Declared after db and clock because its initializer uses both, and members are built in
  // declaration order.
  TextMarksRepo repo{db.client(), clock.clock(), testing::sequentialIds("tm")};

  nlohmann::json rows() { return tableRows(db.client(), "text_marks"); }
  std::vector<TextMark> chapter() { return repo.forChapter(43, 3, "arc"); }
};

TEST_F(TextMarksRepoTest, SameWordsSameStyleRecolourOtherStyleStacks) {
  auto input = mark(5, 12);
  // An id sent by the caller is not used: the stored mark gets the generated tm-1.
  input.id = "ignored";
  const auto first = repo.set(input);
  EXPECT_EQ(first.id, "tm-1");

  clock.advance(10);
  // Range and style match the stored mark, so this updates it and keeps its id. The underline
  // below then gets tm-2, so the recolour used up no id.
  const auto again = repo.set(mark(5, 12, "highlight", "green"));
  EXPECT_EQ(again.id, "tm-1");
  auto underline = mark(5, 12, "underline", "blue");
  underline.lineStyle = "dashed";
  EXPECT_EQ(repo.set(underline).id, "tm-2");

  const auto marks = chapter();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].color, "green");
  EXPECT_EQ(marks[0].style, "highlight");
  // With the id filled in, the whole struct can be compared, which covers the dashed line style
  // too.
  underline.id = "tm-2";
  EXPECT_EQ(marks[1], underline);
  EXPECT_EQ(rows().size(), 2u);
}

TEST_F(TextMarksRepoTest, RecolouringReplacesOrDropsTheLineStyle) {
  auto wavy = mark(0, 4, "underline");
  wavy.lineStyle = "wavy";
  repo.set(wavy);
  // A recolour takes over the absent lineStyle as well, so the earlier wavy is dropped, not
  // inherited.
  repo.set(mark(0, 4, "underline", "pink"));
  const auto marks = chapter();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].lineStyle, std::nullopt);
  EXPECT_EQ(marks[0].color, "pink");
  // An unset line style is left out of the JSON. Writing null would not do, because reading
  // refuses a null lineStyle.
  EXPECT_FALSE(nlohmann::json(marks[0]).contains("lineStyle"));
}

TEST_F(TextMarksRepoTest, ClearRangeRemovesOverlappingMarksWhole) {
  repo.set(mark(5, 12));
  EXPECT_EQ(repo.clearRange(43, 3, 16, "arc", 12, 20), 0);  // end is exclusive
  // The range stops at 5, where the mark begins, so merely touching it does not count as overlap.
  EXPECT_EQ(repo.clearRange(43, 3, 16, "arc", 0, 5), 0);
  EXPECT_EQ(repo.clearRange(43, 3, 16, "nvi", 10, 11), 0);  // other translation
  EXPECT_EQ(repo.clearRange(43, 3, 16, "arc", 10, 11, "underline"), 0);
  // One shared position, 10, is enough to remove all of 5 to 12. Without a style argument, marks
  // are cleared whatever their style.
  EXPECT_EQ(repo.clearRange(43, 3, 16, "arc", 10, 11), 1);
  EXPECT_TRUE(chapter().empty());
  const auto all = rows();
  ASSERT_EQ(all.size(), 1u);  // a tombstone, not shortened
  EXPECT_EQ(all[0]["start_pos"], 5);
  EXPECT_EQ(all[0]["end_pos"], 12);
  EXPECT_EQ(all[0]["deleted_at"], all[0]["updated_at"]);
}

TEST_F(TextMarksRepoTest, ClearRangeByStyleAndAfterwardsANewMark) {
  repo.set(mark(0, 10));
  repo.set(mark(2, 4, "underline", "blue"));
  repo.set(mark(8, 15, "underline", "blue"));
  // Positions 3 to 9 overlap both underlines (2 to 4 and 8 to 15). The highlight at 0 to 10
  // overlaps too, but the style filter spares it.
  EXPECT_EQ(repo.clearRange(43, 3, 16, "arc", 3, 9, "underline"), 2);
  const auto left = chapter();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].style, "highlight");
  // The same words marked again after a removal make a new mark; the tombstone stays.
  EXPECT_EQ(repo.set(mark(2, 4, "underline", "blue")).id, "tm-4");
  // One highlight, two tombstones and the new underline.
  EXPECT_EQ(rows().size(), 4u);
}

TEST_F(TextMarksRepoTest, ChapterOrderAndTranslation) {
  auto m = mark(9, 12);
  repo.set(m);
  m.verse = 2;
  repo.set(m);
  repo.set(mark(1, 3, "underline"));
  repo.set(mark(1, 3, "highlight"));
  auto other = mark(0, 1);
  other.translationId = "nvi";
  repo.set(other);
  std::vector<std::pair<std::int64_t, std::string>> order;
  // Packs verse and start into one number: verse 16, start 1 gives 1601. This stays unambiguous
  // while starts are below 100. The underline at 1601 was stored before the highlight yet comes
  // after it, so ties do not follow insertion order.
  for (const auto& t : chapter()) order.emplace_back(t.verse * 100 + t.start, t.style);
  EXPECT_EQ(
      order,
      (std::vector<std::pair<std::int64_t, std::string>>{
          {209, "highlight"}, {1601, "highlight"}, {1601, "underline"}, {1609, "highlight"}}));
}

TEST_F(TextMarksRepoTest, RefusedWritesLeaveNothingBehind) {
  // One stored row keeps the final comparison from being between two empty tables.
  repo.set(mark(0, 3));
  const auto before = rows();
  // Each case breaks a single field of a valid mark at 1 to 5; setting end to 1 makes it empty,
  // and setting it to 0 makes it reversed.
  const auto with = [](std::function<void(TextMark&)> change) {
    auto m = mark(1, 5);
    change(m);
    return m;
  };
  struct Case {
    TextMark input;
    std::string message;
  } cases[] = {
      {with([](TextMark& m) { m.book = 85; }), "Livro inválido: 85"},
      {with([](TextMark& m) { m.verse = 0; }), "Versículo inválido: 0"},
      {with([](TextMark& m) { m.style = "strike"; }), "Tipo de marca inválido: strike"},
      {with([](TextMark& m) { m.color = "#ffffff"; }), "Cor inválida: #ffffff"},
      {with([](TextMark& m) { m.translationId = ""; }), "Informe a tradução da marca"},
      {with([](TextMark& m) { m.start = -1; }), "Posição inválida: -1–5"},
      {with([](TextMark& m) { m.end = 1; }), "O trecho marcado está vazio"},
      {with([](TextMark& m) { m.end = 0; }), "O trecho marcado está vazio"},
      {with([](TextMark& m) { m.quote = " \t\u00a0"; }), "O trecho marcado está vazio"},
      {with([](TextMark& m) { m.lineStyle = "dotted"; }), "Estilo de linha inválido: dotted"},
      {with([](TextMark& m) { m.lineStyle = "wavy"; }), "Só o sublinhado tem estilo de linha"},
  };
  for (const auto& c : cases) EXPECT_EQ(validationMessage([&] { repo.set(c.input); }), c.message);
  EXPECT_EQ(validationMessage([&] { repo.clearRange(43, 0, 1, "arc", 0, 5); }),
            "Capítulo inválido: 0");
  EXPECT_EQ(validationMessage([&] { repo.clearRange(43, 3, 1, "arc", 0, 5, "bold"); }),
            "Tipo de marca inválido: bold");
  // Compares full rows, so a changed column would show as well as an added row.
  EXPECT_EQ(rows(), before);
}

TEST(TextMarkJson, RoundTripAndRefusals) {
  const auto input = nlohmann::json::parse(
      R"({"book":43,"chapter":3,"verse":16,"translationId":"arc","start":1,"end":5.0,
          "quote":"Deus","style":"underline","color":"blue","lineStyle":"double"})");
  const auto m = input.get<TextMark>();
  // The input has 5.0: a float with a whole value is accepted as a position, while 1.5 is refused
  // below.
  EXPECT_EQ(m.end, 5);
  EXPECT_EQ(m.lineStyle, "double");
  auto back = nlohmann::json(m);
  // The input carries no id, so that key must go before the two can be equal. The library compares
  // 5 and 5.0 as equal numbers.
  back.erase("id");
  EXPECT_EQ(back, input);

  struct Case {
    std::string change;
    std::string message;
  } cases[] = {
      {R"({"start":1.5})", "Posição inválida: 1.5–5"},
      {R"({"end":"fim"})", "Posição inválida: 1–fim"},
      {R"({"lineStyle":null})", "Estilo de linha inválido: null"},
      {R"({"book":"João"})", "Livro inválido: João"},
      {R"({"style":null})", "Tipo de marca inválido: null"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(testing::jsonReadMessage<TextMark>(input, c.change), c.message) << c.change;
}

}  // namespace
}  // namespace kalamo::data
