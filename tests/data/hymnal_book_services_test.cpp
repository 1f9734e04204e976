// The hymnal and book operations of the study service: envelopes, the not-found texts, the
// choice of pack and the merging of hits across packs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/packs/ebook_pack.h"
#include "data/packs/hymnal_pack.h"
#include "data/services/books.h"
#include "data/services/hymnals.h"
#include "pack/writer/book_writer.h"
#include "pack/writer/hymnal_writer.h"
#include "support/fixture_packs.h"

namespace kalamo::data {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Builds the whole reply, so comparing against it also catches an extra or missing field, not just
// a wrong message.
json notFound(const std::string& message) {
  return json{{"ok", false}, {"code", "not-found"}, {"message", message}};
}

// Values that aren't strings are turned into their JSON text, so the number 7 becomes "7" and
// every column can be compared as strings. The hits are const, and operator[] on a const object
// requires the key to exist.
std::vector<std::string> field(const json& hits, const char* name) {
  std::vector<std::string> out;
  for (const json& h : hits)
    out.push_back(h[name].is_string() ? h[name].get<std::string>() : h[name].dump());
  return out;
}

// study is a reference into fixture, so fixture must be declared first. empty has no packs and
// stands for an installation without content.
class HymnalBookServicesTest : public ::testing::Test {
 protected:
  testing::FixturePacks fixture;
  StudyData& study = fixture.study();
  StudyData empty;
};

TEST_F(HymnalBookServicesTest, HymnalEnvelopes) {
  const json list = getHymnals(study);
  EXPECT_EQ(list["ok"], true);
  ASSERT_EQ(list["hymnals"].size(), 1u);
  EXPECT_EQ(list["hymnals"][0]["count"], 4);
  // Listing with nothing installed is a success with an empty array, unlike the lookups below,
  // which answer not-found.
  EXPECT_EQ(getHymnals(empty), (json{{"ok", true}, {"hymnals", json::array()}}));

  // Without an id the lookup falls to an installed hymnal, here the single one, hinos.
  const json index = getHymnalIndex(study, std::nullopt);
  EXPECT_EQ(index["hymnal"]["id"], "hinos");
  EXPECT_EQ(index["hymns"].size(), 4u);
  EXPECT_EQ(getHymnalIndex(study, "hinos")["hymns"][1]["number"], 23);

  // The last argument is the hymn's position in the book and not its printed number: 2 leads on to
  // seq 3, while the second entry of the index carries number 23.
  EXPECT_EQ(getHymn(study, std::nullopt, 2)["hymn"]["title"], "Amazing Grace");
  EXPECT_EQ(getHymn(study, "hinos", 2)["hymn"]["next"]["seq"], 3);

  EXPECT_EQ(getHymnalIndex(study, "harpa"), notFound("Hinário não encontrado."));
  EXPECT_EQ(getHymn(study, "harpa", 1), notFound("Hinário não encontrado."));
  EXPECT_EQ(getHymn(study, "hinos", 99), notFound("Hino não encontrado."));
  // With no hymnal installed, the hint on how to get one wins over the unknown-id text, even when
  // an id such as hinos is given.
  for (const json& reply : {getHymnalIndex(empty, std::nullopt), getHymn(empty, "hinos", 1)}) {
    EXPECT_EQ(reply["code"], "not-found");
    EXPECT_THAT(reply["message"].get<std::string>(), StartsWith("Nenhum hinário instalado. "));
    // The sentence names the builder's real sub-command.
    EXPECT_THAT(reply["message"].get<std::string>(), HasSubstr("kalamo-pack christinsong "));
  }
}

TEST_F(HymnalBookServicesTest, HymnSearchAcrossHymnalsOrdersByWhereItWasFound) {
  // A second hymnal, listed first, whose hymn holds "grace" in its lyrics only.
  {
    // The writer lives in its own block so that it is finished and destroyed before the folder is
    // opened again below.
    pack::HymnalWriter w(fixture.packsDir() / "avulsos.db",
                         pack::ResourceInfo{"avulsos", "Avulsos", {}, {}});
    w.addHymn({7, "Wonderful Story", "", "", "", {{"verse", {"Sing of His grace"}, 1}}});
    w.finish();
  }
  // A fresh opening is needed because study was taken before the second pack was written.
  StudyData both = testing::contentStudyData(fixture.open());  // avulsos before hinos
  ASSERT_EQ(both.hymnals.size(), 2u);
  // Guards the premise of the test: with avulsos first, plain pack order would put its lyrics hit
  // on top. The title hit from hinos coming first therefore proves that hits are sorted by where
  // the word was found.
  ASSERT_EQ(both.hymnals[0]->id(), "avulsos");
  const json reply = searchHymns(both, "grace", std::nullopt);
  EXPECT_EQ(reply["query"], "grace");
  EXPECT_EQ(field(reply["hits"], "found"), (std::vector<std::string>{"title", "lyrics"}));
  EXPECT_EQ(field(reply["hits"], "hymnal"), (std::vector<std::string>{"hinos", "avulsos"}));
  // A query of digits is matched against hymn numbers, and the two hymnals together give exactly
  // one hit.
  EXPECT_EQ(field(searchHymns(both, "7", std::nullopt)["hits"], "found"),
            (std::vector<std::string>{"number"}));
  EXPECT_EQ(searchHymns(both, "grace", "avulsos")["hits"].size(), 1u);
  // Searching in an unknown hymnal yields no hits rather than the not-found reply of the index and
  // hymn lookups.
  EXPECT_TRUE(searchHymns(both, "grace", "harpa")["hits"].empty());
  EXPECT_EQ(searchHymns(empty, "grace", std::nullopt),
            (json{{"ok", true}, {"query", "grace"}, {"hits", json::array()}}));
}

TEST_F(HymnalBookServicesTest, BookEnvelopes) {
  const json list = getEbooks(study);
  ASSERT_EQ(list["ebooks"].size(), 1u);
  EXPECT_EQ(list["ebooks"][0]["title"], "Breve Catecismo de Westminster");
  // A book without a series sends the field as null instead of leaving it out.
  EXPECT_TRUE(list["ebooks"][0]["series"].is_null());
  EXPECT_EQ(getEbookIndex(study, "catecismo")["sections"].size(), 5u);
  const json section = getEbookSection(study, "catecismo", 4);
  // The previous section isn't always seq minus one: section 4 points back to 2, so callers must
  // follow the link and not count.
  EXPECT_EQ(section["section"]["previous"]["seq"], 2);
  EXPECT_EQ(section["section"]["ebookTitle"], "Breve Catecismo de Westminster");
  EXPECT_EQ(getEbookIndex(study, "outro"), notFound("Livro não encontrado."));
  EXPECT_EQ(getEbookSection(study, "catecismo", 9), notFound("Seção não encontrada."));
  // The check for installed books comes before the id is looked up, so even the made-up id x gets
  // the installation hint.
  for (const json& reply : {getEbookIndex(empty, "catecismo"), getEbookSection(empty, "x", 1)}) {
    EXPECT_EQ(reply["code"], "not-found");
    EXPECT_THAT(reply["message"].get<std::string>(), StartsWith("Nenhum livro instalado. "));
    EXPECT_THAT(reply["message"].get<std::string>(), HasSubstr("kalamo-pack sermons "));
  }
  EXPECT_EQ(getEbooks(empty), (json{{"ok", true}, {"ebooks", json::array()}}));
}

TEST_F(HymnalBookServicesTest, BookSearchTakesFourPerBookAcrossBooksAndFortyInOne) {
  // A book with many sections that all hold the word.
  {
    pack::BookWriter w(fixture.packsDir() / "sermoes.db",
                       pack::ResourceInfo{"sermoes", "Sermões", {}, {{"author", "Spurgeon"}}});
    // Fifty matching sections exceed both limits, 4 per book across books and 40 inside one. The
    // growing run of dots makes each paragraph different in length.
    for (int i = 1; i <= 50; ++i)
      w.addSection({"Sermão " + std::to_string(i),
                    0,
                    {{"p", "A graça de Deus " + std::string(static_cast<std::size_t>(i), '.') +
                               " sermão número " + std::to_string(i)}}});
    w.finish();
  }
  StudyData both = testing::contentStudyData(fixture.open());
  const json all = searchEbooks(both, "deus", std::nullopt);
  std::map<std::string, int> perBook;
  // Starts far below any real rank so that the first hit passes. The loop then demands ranks that
  // never fall over the whole list, which shows that hits of different books are merged by rank
  // and not grouped by book.
  double previous = -1e300;
  for (const json& hit : all["hits"]) {
    ++perBook[hit["ebook"].get<std::string>()];
    EXPECT_LE(previous, hit["rank"].get<double>());
    previous = hit["rank"].get<double>();
  }
  EXPECT_EQ(perBook["sermoes"], 4);
  EXPECT_EQ(perBook["catecismo"], 3);  // all it has
  // Naming one book lifts the limit of 4, and 40 of the 50 matching sections come back.
  EXPECT_EQ(searchEbooks(both, "deus", "sermoes")["hits"].size(), 40u);
  EXPECT_TRUE(searchEbooks(both, "deus", "outro")["hits"].empty());
  EXPECT_EQ(searchEbooks(empty, "deus", std::nullopt)["hits"], json::array());
}

}  // namespace
}  // namespace kalamo::data
