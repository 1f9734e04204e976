// The commentary operations of the study service over two small commentary packs written
// beside the fixture packs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/services/commentaries.h"
#include "pack/writer/commentary_writer.h"
#include "support/fixture_packs.h"

namespace kalamo::data {
namespace {

using nlohmann::json;
using pack::MarkupBlock;
using pack::MarkupSpan;
using pack::PassageLink;

// One "p" block holding a single span, with neither emphasis nor a link.
MarkupBlock para(const std::string& text) { return {"p", {{text, false, std::nullopt}}}; }

// An entry is placed by book, chapter, first verse and last verse. Verses 0, 0 stand for the whole
// chapter, and chapter 0 for the whole book. The tests below count on these exact ranges, so a new
// entry in Psalm 23 or 24 changes their expected lists.
void writeCommentaries(const std::filesystem::path& packs) {
  pack::ResourceInfo tesouro{"tesouro",
                             "O Tesouro de Davi",
                             {"Domínio público", "C. H. Spurgeon", ""},
                             {{"lang", "en"}, {"version", "2.1"}, {"about", "Sobre os Salmos."}}};
  pack::CommentaryWriter a(packs / "tesouro.db", tesouro);
  a.addEntry({19, 23, 0, 0, "OVERVIEW", {para("The pearl of psalms.")}});
  // Its last two links differ on purpose: book 43 can be named, book 99 cannot, and the second has
  // to come out as plain text.
  a.addEntry({19,
              23,
              1,
              1,
              "EXPOSITION",
              {{"p",
                {{"Verse 1.", true, std::nullopt},
                 {" See ", false, std::nullopt},
                 {"John 10:11", false, PassageLink{43, 10, 11, 11}},
                 {" and ", false, std::nullopt},
                 {"a lost book", false, PassageLink{99, 1, 1, 1}}}}}});
  a.addEntry({19, 23, 2, 3, "EXPOSITION", {para("Green pastures and still waters.")}});
  a.addEntry({19, 24, 1, 1, "EXPOSITION", {para("The earth is the Lord's.")}});
  a.finish();
  pack::ResourceInfo notas{
      "notas", "Notas de Estudo", {"Domínio público", "C. I. Scofield", ""}, {}};
  pack::CommentaryWriter b(packs / "notas.db", notas);
  b.addEntry({19, 0, 0, 0, "", {para("The book of praises.")}});
  // The range 1 to 6 takes in verse 2, which is how this entry answers a request for a verse it
  // does not start at.
  b.addEntry({19, 23, 1, 6, "", {para("The shepherd psalm, with green pastures.")}});
  b.finish();
}

// Reference and title are joined with a space even when the title is empty, which is why the
// entries of notas are expected with a trailing space, as in "Salmos 23:1-6 ".
std::vector<std::string> refs(const json& entries) {
  std::vector<std::string> out;
  for (const json& e : entries)
    out.push_back(e["ref"].get<std::string>() + " " + e["title"].get<std::string>());
  return out;
}

// The members are built before the constructor body runs, so the packs directory exists when the
// commentaries are written, and the tests ask for study() only after that.
class CommentaryServicesTest : public ::testing::Test {
 protected:
  CommentaryServicesTest() { writeCommentaries(fixture.packsDir()); }
  testing::FixturePacks fixture;
  // A study with no packs at all, for the paths that must answer without any commentary to read.
  StudyData empty = emptyData();
  static StudyData emptyData() {
    StudyData d;
    d.noPacks = "Nenhum pacote instalado.";
    return d;
  }
};

// Verse 2 lies within 1-6 of notas and 2-3 of tesouro; the tesouro entry on verse 1 must stay out.
TEST_F(CommentaryServicesTest, AVerseInEveryCommentaryOrInOne) {
  StudyData& study = fixture.study();
  const json r = getCommentary(study, {{"book", 19}, {"chapter", 23}, {"verse", 2}}, std::nullopt);
  EXPECT_EQ(r["title"], "Salmos 23:2");
  ASSERT_EQ(r["commentaries"].size(), 2u);
  // Pack list order is the file names' order: notas, then tesouro.
  EXPECT_EQ(r["commentaries"][0]["id"], "notas");
  EXPECT_EQ(refs(r["commentaries"][0]["entries"]), (std::vector<std::string>{"Salmos 23:1-6 "}));
  // Entries on the verse first, then those on the whole psalm.
  EXPECT_EQ(refs(r["commentaries"][1]["entries"]),
            (std::vector<std::string>{"Salmos 23:2-3 EXPOSITION", "Salmos 23 OVERVIEW"}));
  EXPECT_EQ(r["commentaries"][1]["license"], "Domínio público");

  // The only entry on Psalm 24 covers verse 1. A commentary asked for by id is still listed, with
  // an empty list of entries.
  const json one = getCommentary(study, {{"book", 19}, {"chapter", 24}, {"verse", 5}}, "tesouro");
  ASSERT_EQ(one["commentaries"].size(), 1u);
  EXPECT_TRUE(one["commentaries"][0]["entries"].empty());
}

TEST_F(CommentaryServicesTest, LinksCarryTheirReferenceAndUnknownBooksStayText) {
  const json r =
      getCommentary(fixture.study(), {{"book", 19}, {"chapter", 23}, {"verse", 1}}, "tesouro");
  // Entry 0 is the one on verse 1, because entries on the verse precede the one on the whole
  // psalm. The link keeps its English text and gains a Portuguese reference made from its numbers;
  // emphasis appears only where it is set.
  const json& spans = r["commentaries"][0]["entries"][0]["blocks"][0]["spans"];
  EXPECT_EQ(spans, json::parse(R"([{"text":"Verse 1.","emphasis":true},{"text":" See "},
    {"text":"John 10:11","ref":"João 10:11","book":43,"chapter":10,"verse":11},
    {"text":" and "},{"text":"a lost book"}])"));
}

// Here the whole-chapter entry leads and the verses follow, the reverse of the verse request. For
// Psalm 24 the choice passes over notas, although it comes first: its entry on the whole book does
// not count as treating that chapter.
TEST_F(CommentaryServicesTest, AChapterForTheColumn) {
  StudyData& study = fixture.study();
  const json r = getChapterCommentary(study, {{"book", 19}, {"chapter", 23}}, "tesouro");
  EXPECT_EQ(r["commentary"]["name"], "O Tesouro de Davi");
  EXPECT_EQ(refs(r["entries"]),
            (std::vector<std::string>{"Salmos 23 OVERVIEW", "Salmos 23:1 EXPOSITION",
                                      "Salmos 23:2-3 EXPOSITION"}));
  // Without a choice, the first commentary (in pack order) that treats the chapter.
  EXPECT_EQ(getChapterCommentary(study, {{"book", 19}, {"chapter", 24}},
                                 std::nullopt)["commentary"]["id"],
            "tesouro");
  // Neither pack has an entry on book 1, yet the answer names a commentary and not an error.
  EXPECT_EQ(
      getChapterCommentary(study, {{"book", 1}, {"chapter", 1}}, std::nullopt)["commentary"]["id"],
      "tesouro");
  // Chapter 1 also shows what is said of the book as a whole.
  EXPECT_EQ(refs(getChapterCommentary(study, {{"book", 19}, {"chapter", 1}}, "notas")["entries"]),
            (std::vector<std::string>{"Salmos "}));
}

// Both words occur in one entry of each pack, hence two hits overall and one when the search is
// limited to notas.
TEST_F(CommentaryServicesTest, Search) {
  StudyData& study = fixture.study();
  const json all = searchCommentary(study, "green pastures", std::nullopt);
  ASSERT_EQ(all["hits"].size(), 2u);
  // The bytes 2 and 3 enclose a matched word. The escape ends after its two digits because "p" is
  // no hexadecimal digit; a word starting with a to f would be swallowed into it.
  EXPECT_THAT(all["hits"][0]["snippet"].get<std::string>(),
              ::testing::HasSubstr("\x02pastures\x03"));
  EXPECT_EQ(searchCommentary(study, "green pastures", "notas")["hits"].size(), 1u);
  // An unknown id gives an empty result here, whereas the verse and chapter requests answer it
  // with a failure.
  EXPECT_TRUE(searchCommentary(study, "green", "nenhum")["hits"].empty());
  EXPECT_TRUE(searchCommentary(empty, "green", std::nullopt)["hits"].empty());
}

// Failures come back as JSON with a code and a message, so the tests read fields and expect no
// exception.
TEST_F(CommentaryServicesTest, FailuresAreEnvelopes) {
  StudyData& study = fixture.study();
  // Verse 0 marks a whole chapter inside a pack, but as a request it is as bad a reference as a
  // missing verse or book 99.
  const struct {
    json at;
    std::optional<std::string> id;
    const char* code;
  } cases[] = {
      {{{"book", 19}, {"chapter", 23}}, std::nullopt, "bad-reference"},
      {{{"book", 19}, {"chapter", 23}, {"verse", 0}}, std::nullopt, "bad-reference"},
      {{{"book", 99}, {"chapter", 1}, {"verse", 1}}, std::nullopt, "bad-reference"},
      {{{"book", 19}, {"chapter", 23}, {"verse", 1}}, "nenhum", "not-found"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getCommentary(study, c.at, c.id)["code"], c.code) << c.at.dump();
  // The reference is valid, so the code can only come from the lack of packs.
  EXPECT_EQ(
      getCommentary(empty, {{"book", 19}, {"chapter", 23}, {"verse", 1}}, std::nullopt)["code"],
      "no-data");
  EXPECT_EQ(getChapterCommentary(study, {{"book", 19}, {"chapter", 23}}, "nenhum")["message"],
            "Comentário não encontrado.");
}

// A plain TEST with its own FixturePacks, since the fixture class above would write the two
// commentaries. Listing them then gives an empty array, while asking for a verse fails with the
// message.
TEST(CommentaryServices, WithoutCommentariesTheMessageSaysHowToAddOne) {
  testing::FixturePacks fixture;
  const json r =
      getCommentary(fixture.study(), {{"book", 19}, {"chapter", 23}, {"verse", 1}}, std::nullopt);
  EXPECT_EQ(r["code"], "no-data");
  EXPECT_EQ(r["message"], kNoCommentaryMessage);
  EXPECT_EQ(listCommentaries(fixture.study())["commentaries"], json::array());
}

}  // namespace
}  // namespace kalamo::data
