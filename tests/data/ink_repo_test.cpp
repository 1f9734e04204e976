/*
 * Runs the ink repository against a user database, with a clock moved by hand and predictable ids,
 * so that times and generated ids can be compared exactly. Writes go through set, remove and
 * clearVerse. Results are read back both through forChapter, which hides deleted strokes, and from
 * the table itself, where they remain as marked rows.
 */
#include "data/repos/ink_repo.h"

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

const std::string kPen = R"({"pts":[[0,0,50],[10,12,60]]})";
const std::string kSticker = R"({"k":"heart","x":100,"y":40,"s":64})";

// A valid stroke for the tests to vary. With the default empty id, the repository assigns one on
// set.
InkStroke pen(std::int64_t verse = 1, std::string id = {}) {
  return {std::move(id), 19, 23, verse, "pen", "#1a2B3c", 2.5, kPen};
}

// repo is built from db and clock, so both must be declared before it.
class InkRepoTest : public ::testing::Test {
 protected:
  UserDb db;
  ManualClock clock;
  InkRepo repo{db.client(), clock.clock(), testing::sequentialIds("ink")};

  // Reads the table past the repository, so deleted strokes and the time columns are visible.
  nlohmann::json rows() { return tableRows(db.client(), "ink_strokes"); }
};

TEST_F(InkRepoTest, NewStrokesGetIdsAndKeepTheirDataAsSent) {
  // The odd spacing would be lost if the data were parsed and written out again, so finding it
  // unchanged shows that the text is stored as sent.
  const std::string spaced = R"({ "pts" : [ [1, 2, 3] ] })";
  auto input = pen();
  input.data = spaced;
  const auto written = repo.set(input);
  EXPECT_EQ(written.id, "ink-1");
  const auto strokes = repo.forChapter(19, 23);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].data, spaced);
  EXPECT_EQ(strokes[0], written);
}

TEST_F(InkRepoTest, SetWithAKnownIdOverwritesAndRevives) {
  // The stroke is removed first, so the second set has to clear the deletion mark as well as
  // replace verse, kind, color, width and data. One row must remain, stamped with the later time.
  repo.set(pen(1, "s1"));
  ASSERT_TRUE(repo.remove("s1"));
  clock.advance(10);
  const InkStroke sticker{"s1", 19, 23, 4, "sticker", "#FFAA00", 1, kSticker};
  repo.set(sticker);
  EXPECT_EQ(repo.forChapter(19, 23), std::vector<InkStroke>{sticker});
  const auto all = rows();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0]["deleted_at"].is_null());
  EXPECT_EQ(all[0]["updated_at"], clock.now());
}

TEST_F(InkRepoTest, DeleteAndClearVerseAreTombstones) {
  repo.set(pen(1, "a"));
  repo.set(pen(1, "b"));
  repo.set(pen(2, "c"));
  EXPECT_TRUE(repo.remove("a"));
  // Removing reports whether a live stroke was deleted, so a second try and an unknown id both
  // give false.
  EXPECT_FALSE(repo.remove("a"));
  EXPECT_FALSE(repo.remove("missing"));
  clock.advance(7);
  // Only live strokes are counted: verse 1 had a and b, but a is already gone, so the result is 1
  // and then 0.
  EXPECT_EQ(repo.clearVerse(19, 23, 1), 1);
  EXPECT_EQ(repo.clearVerse(19, 23, 1), 0);
  const auto left = repo.forChapter(19, 23);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, "c");
  const auto all = rows();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1]["id"], "b");
  // Deletion also moves updated_at, and both columns get the same time, 7 later than the writes.
  EXPECT_EQ(all[1]["deleted_at"], clock.now());
  EXPECT_EQ(all[1]["updated_at"], clock.now());
}

TEST_F(InkRepoTest, ChapterOrderIsVerseThenAgeThenId) {
  repo.set(pen(3, "z"));
  clock.advance(1);
  repo.set(pen(1, "y"));
  repo.set(pen(1, "x"));
  clock.advance(1);
  repo.set(pen(1, "w"));
  std::vector<std::string> ids;
  for (const auto& s : repo.forChapter(19, 23)) ids.push_back(s.id);
  // x and y share verse and time, so the id decides although y was written first. w is newer and
  // follows them despite its smaller id, and z comes last because of its verse, though it is the
  // oldest.
  EXPECT_EQ(ids, (std::vector<std::string>{"x", "y", "w", "z"}));
}

TEST_F(InkRepoTest, RefusedWritesLeaveNothingBehind) {
  repo.set(pen(1, "kept"));
  const auto before = rows();
  // Starts from a valid stroke and changes one field, so the message can come from that field
  // alone.
  const auto with = [](std::function<void(InkStroke&)> change) {
    auto s = pen(1, "new");
    change(s);
    return s;
  };
  // NaN compares false with both width bounds, so a check written as below 0.5 or above 40 would
  // let it through. Widths appear in messages in short form, 41 and not 41.0.
  struct Case {
    InkStroke input;
    std::string message;
  } cases[] = {
      {with([](InkStroke& s) { s.book = 0; }), "Livro inválido: 0"},
      {with([](InkStroke& s) { s.chapter = -1; }), "Capítulo inválido: -1"},
      {with([](InkStroke& s) { s.verse = 0; }), "Versículo inválido: 0"},
      {with([](InkStroke& s) { s.kind = "marker"; }), "Tipo de traço inválido: marker"},
      {with([](InkStroke& s) { s.color = "#abc"; }), "Cor inválida: #abc"},
      {with([](InkStroke& s) { s.color = "yellow"; }), "Cor inválida: yellow"},
      {with([](InkStroke& s) { s.color = "#12345g"; }), "Cor inválida: #12345g"},
      {with([](InkStroke& s) { s.width = 0.4; }), "Espessura inválida: 0.4"},
      {with([](InkStroke& s) { s.width = 41; }), "Espessura inválida: 41"},
      {with([](InkStroke& s) { s.width = std::nan(""); }), "Espessura inválida: NaN"},
      {with([](InkStroke& s) { s.data = kSticker; }), "Traço fora do formato"},
      {with([](InkStroke& s) { s.data = R"({"pts":[[0,0,101]]})"; }), "Traço fora do formato"},
  };
  for (const auto& c : cases) EXPECT_EQ(validationMessage([&] { repo.set(c.input); }), c.message);
  EXPECT_EQ(validationMessage([&] { repo.clearVerse(19, 23, 0); }), "Versículo inválido: 0");
  // Comparing the full table shows that no refused call added a row or touched the kept stroke.
  EXPECT_EQ(rows(), before);

  // Bounds that are accepted.
  EXPECT_NO_THROW(repo.set(with([](InkStroke& s) { s.width = 0.5; })));
  // Reuses the id "new", so it overwrites the stroke written just before instead of adding
  // another.
  EXPECT_NO_THROW(repo.set(with([](InkStroke& s) { s.width = 40; })));
}

TEST(InkStrokeJson, RoundTripAndRefusals) {
  // data is a string that itself contains JSON, and there is no id. Reading must keep the string
  // as it is and leave the id empty.
  const auto j = nlohmann::json::parse(
      R"({"book":19,"chapter":23,"verse":1,"kind":"pen","color":"#000000","width":3,)"
      R"("data":"{\"pts\":[[0,0,0]]}"})");
  const auto s = j.get<InkStroke>();
  EXPECT_EQ(s.id, "");
  EXPECT_EQ(s.width, 3.0);
  EXPECT_EQ(nlohmann::json(s).at("data"), j.at("data"));
  struct Case {
    std::string change;
    std::string message;
  } cases[] = {
      {R"({"verse":"1"})", "Versículo inválido: 1"},
      {R"({"kind":null})", "Tipo de traço inválido: null"},
      {R"({"width":"3"})", "Espessura inválida: 3"},
      {R"({"data":{"pts":[[0,0,0]]}})", "Traço fora do formato"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(testing::jsonReadMessage<InkStroke>(j, c.change), c.message) << c.change;
}

}  // namespace
}  // namespace kalamo::data
