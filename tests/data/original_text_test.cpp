/*
 * Pins down the JSON that getOriginalText and getWordStudy return for known words in two small
 * lexicons. Each test builds its own StudyDesk; desk.data() carries the fixture lexicon, while
 * desk.wordStudyData() carries lexicon2, whose 252 uses of G9999 exercise paging. Expected
 * failures come back as objects with ok, code and message, but a book number that doesn't exist
 * throws std::range_error.
 */
#include "data/services/original_text.h"

#include <gtest/gtest.h>

#include "data/packs/lexicon_pack.h"
#include "passage_support.h"
#include "text/utf16.h"

namespace kalamo::data {
namespace {

using nlohmann::json;

class OriginalTextTest : public ::testing::Test {
 protected:
  testing::StudyDesk desk;
};

TEST_F(OriginalTextTest, FailuresComeBackAsEnvelopes) {
  // A copy, so that dropping its lexicon leaves the desk's own data whole for the calls further
  // down.
  StudyData noLexicon = desk.data();
  noLexicon.lexicon.reset();
  const json noData{{"ok", false}, {"code", "no-data"}, {"message", kNoLexiconMessage}};
  EXPECT_EQ(getOriginalText(noLexicon, {{"book", 43}, {"chapter", 3}}), noData);
  EXPECT_EQ(getWordStudy(noLexicon, {{"strong", "G2316"}}), noData);

  // Book 69 (Tobit) is a known book that the lexicon doesn't cover and gets an envelope; book 99
  // below is no book and throws.
  EXPECT_EQ(getOriginalText(desk.data(), {{"book", 69}, {"chapter", 1}}),
            (json{{"ok", false},
                  {"code", "not-found"},
                  {"message", "O léxico não cobre os deuterocanônicos."}}));
  // Lower case, three digits, a bare number and null are all refused, and the two non-strings must
  // not surface as a JSON type error.
  for (const json& strong : {json("h0430"), json("G123"), json(2316), json(nullptr)})
    EXPECT_EQ(getWordStudy(desk.data(), {{"strong", strong}}),
              (json{{"ok", false}, {"code", "bad-reference"}, {"message", "Strong inválido."}}));
  EXPECT_THROW(getOriginalText(desk.data(), {{"book", 99}, {"chapter", 1}}), std::range_error);
}

TEST_F(OriginalTextTest, WordsGroupedByVerse) {
  const json hebrew = getOriginalText(desk.data(), {{"book", 1}, {"chapter", 1}});
  ASSERT_TRUE(hebrew["ok"]) << hebrew;
  EXPECT_EQ(hebrew["language"], "hbo");
  EXPECT_EQ(hebrew["direction"], "rtl");
  EXPECT_EQ(hebrew["textName"], "Leningrado (hebraico)");
  EXPECT_EQ(hebrew["attribution"], "Open Scriptures Hebrew Bible; STEPBible.org");
  ASSERT_EQ(hebrew["verses"].size(), 2u);
  EXPECT_EQ(hebrew["verses"][0]["verse"], 1);
  ASSERT_EQ(hebrew["verses"][0]["words"].size(), 7u);
  EXPECT_EQ(hebrew["verses"][0]["words"][2]["strong"], "H0430");
  EXPECT_EQ(hebrew["verses"][1]["words"].size(), 1u);

  const json verse2 =
      getOriginalText(desk.data(), {{"book", 1}, {"chapter", 1}, {"verseStart", 2}});
  EXPECT_EQ(verse2["verses"].size(), 1u);
  EXPECT_EQ(verse2["verses"][0]["verse"], 2);

  const json greek = getOriginalText(desk.data(), {{"book", 43}, {"chapter", 3}});
  EXPECT_EQ(greek["language"], "grc");
  EXPECT_EQ(greek["direction"], "ltr");
  EXPECT_EQ(greek["textName"], "Nestlé-Aland (grego)");
  EXPECT_EQ(greek["verses"][0]["words"].size(), 7u);

  // A covered book with no words in the chapter is a success with an empty list, unlike a
  // deuterocanonical one, which is refused.
  const json empty = getOriginalText(desk.data(), {{"book", 45}, {"chapter", 8}});
  EXPECT_TRUE(empty["ok"]);
  EXPECT_EQ(empty["verses"], json::array());
}

TEST_F(OriginalTextTest, TextNameFromTheLexiconPackElseTheUsualEditions) {
  struct Case {
    StudyData& data;
    int book;
    const char* textName;
  };
  // lexicon2 names its Greek edition only.
  const std::vector<Case> cases = {
      {desk.data(), 43, "Nestlé-Aland (grego)"},
      {desk.data(), 1, "Leningrado (hebraico)"},
      {desk.wordStudyData(), 43, "Textus Receptus (grego)"},
      {desk.wordStudyData(), 31, "Leningrado (hebraico)"},
  };
  // The name depends on the book's language, not on words found: lexicon2 has no word in John 1
  // and still yields its Greek edition's name.
  for (const Case& c : cases) {
    const json result = getOriginalText(c.data, {{"book", c.book}, {"chapter", 1}});
    EXPECT_EQ(result["textName"], c.textName) << c.book << " " << result["textName"];
  }
}

TEST_F(OriginalTextTest, WordStudyOfTheFixtureLexicon) {
  // The number selects the entry; book, chapter, verse and position select the word clicked. The
  // lemma θεός and the verse's form θεὸς differ in their accent, which shows that word holds the
  // form as it stands in the verse.
  const json study = getWordStudy(
      desk.data(),
      {{"strong", "G2316"}, {"book", 43}, {"chapter", 3}, {"verse", 16}, {"position", 5}});
  ASSERT_TRUE(study["ok"]) << study;
  EXPECT_EQ(study["strongLabel"], "G2316");
  EXPECT_EQ(study["language"], "grc");
  EXPECT_EQ(study["direction"], "ltr");
  EXPECT_EQ(study["entry"]["lemma"], "θεός");
  EXPECT_EQ(study["word"]["text"], "θεὸς");
  EXPECT_EQ(study["parts"], json::array());
  EXPECT_EQ(study["total"], 2);
  EXPECT_EQ(study["byBook"], (json{{{"book", 43}, {"count", 1}, {"name", "João"}},
                                   {{"book", 62}, {"count", 1}, {"name", "1 João"}}}));
  ASSERT_EQ(study["occurrences"].size(), 2u);
  EXPECT_EQ(study["occurrences"][0]["ref"], "João 3:16");
  EXPECT_EQ(study["occurrences"][0]["text"].get<std::string>().substr(0, 16), "Porque Deus amou");
  EXPECT_EQ(study["occurrences"][1]["text"], "");  // no installed translation has 1 John
  EXPECT_EQ(study["versionId"], "livre");

  // A click on a word with another number finds no word.
  const json other = getWordStudy(
      desk.data(),
      {{"strong", "G2316"}, {"book", 43}, {"chapter", 3}, {"verse", 16}, {"position", 4}});
  EXPECT_TRUE(other["word"].is_null());
  EXPECT_EQ(other["parts"], json::array());

  // No place is given, so only the number is studied. The label drops the leading zero, H0430 to
  // H430, and ui switches the book names to English.
  const json hebrew = getWordStudy(desk.data(), {{"strong", "H0430"}, {"ui", "en"}});
  EXPECT_EQ(hebrew["strongLabel"], "H430");
  EXPECT_EQ(hebrew["direction"], "rtl");
  EXPECT_EQ(hebrew["byBook"][0]["name"], "Genesis");
  EXPECT_EQ(hebrew["occurrences"][0]["ref"], "Genesis 1:1");
  EXPECT_TRUE(getWordStudy(desk.data(), {{"strong", "G9998"}})["entry"].is_null());
}

class WordStudyTest : public ::testing::Test {
 protected:
  testing::StudyDesk desk;
  // Must stay below desk: members are initialised in order of declaration, and this reference is
  // taken from desk.
  StudyData& data = desk.wordStudyData();
};

TEST_F(WordStudyTest, PartsPagingAndOccurrenceTexts) {
  // The clicked word's compound string is "G9999 + G2316/G2316 + G0025". Its parts leave out the
  // studied number and list G2316 once, so two remain.
  const json clicked = getWordStudy(
      data, {{"strong", "G9999"}, {"book", 43}, {"chapter", 3}, {"verse", 16}, {"position", 1}});
  ASSERT_TRUE(clicked["ok"]) << clicked;
  EXPECT_EQ(clicked["parts"].size(), 2u);
  EXPECT_EQ(clicked["parts"][0]["strong"], "G2316");
  EXPECT_EQ(clicked["parts"][1]["strong"], "G0025");
  // One in Obadiah, 250 in Matthew and one in John, returned in that order: offset 0, 1 to 250,
  // and 251.
  EXPECT_EQ(clicked["total"], 252);
  EXPECT_EQ(clicked["occurrences"][0]["text"], "");  // Obadiah: no translation has it
  EXPECT_EQ(clicked["versionId"], "livre");          // from the next occurrence

  // Default page: 30; at most 200 whatever the request says; offset moves the page.
  EXPECT_EQ(clicked["occurrences"].size(), 30u);
  EXPECT_EQ(getWordStudy(data, {{"strong", "G9999"}, {"limit", 500}})["occurrences"].size(), 200u);
  // Of 252 occurrences, offset 250 leaves two, Matthew 5:50 and John 3:16, although ten were asked
  // for.
  const json last = getWordStudy(data, {{"strong", "G9999"}, {"limit", 10}, {"offset", 250}});
  ASSERT_EQ(last["occurrences"].size(), 2u);
  EXPECT_EQ(last["occurrences"][1]["ref"], "João 3:16");

  // Obadiah comes first and no translation has it; the version is taken from John.
  const json first = getWordStudy(data, {{"strong", "G9999"}, {"limit", 1}, {"offset", 0}});
  EXPECT_EQ(first["occurrences"][0]["ref"], "Obadias 1:1");
  EXPECT_EQ(first["occurrences"][0]["text"], "");
  // versionId names a version that supplied text on this page; with Obadiah alone there is none,
  // so it is null.
  EXPECT_TRUE(first["versionId"].is_null());
  EXPECT_EQ(last["versionId"], "livre");

  // A long verse is cut at a word boundary before 240 units.
  const json italian = getWordStudy(
      data, {{"strong", "G9999"}, {"limit", 1}, {"offset", 251}, {"version", "giovanni"}});
  EXPECT_EQ(italian["versionId"], "giovanni");
  const std::string text = italian["occurrences"][0]["text"];
  EXPECT_LE(text::utf16Length(text), 240u);
  // The ellipsis takes three bytes in UTF-8, so the byte at size - 4 is the one before it; no
  // space may be left there.
  EXPECT_EQ(text.substr(text.size() - 3), "…");
  EXPECT_NE(text.substr(text.size() - 4, 1), " ");
}

}  // namespace
}  // namespace kalamo::data
