/*
 * Pins down the table of Bible books and the ways a text turns into one of its ids. The catalogue
 * comes first, since the later tests walk allBooks() and trust its ids: the key map must give each
 * abbreviation back to its own book, and each OSIS code must map back to the id it came from.
 * resolveBook is then run through one parameterised test, fed by several lists of text, language
 * and expected id, where an empty optional means that no book may be found. The tests share no
 * mutable state, so they can run in any order.
 */
#include "text/books.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "text/osis_books.h"

namespace kalamo::text {
namespace {

// The checks together fix the exact set of ids. They start above 0, rise strictly, end at 84 and
// skip 72 and 83, which leaves just 82 possible values for 82 entries, so a gap or a repeat
// anywhere else fails.
TEST(BookCatalogue, HoldsEightyTwoBooksInIdOrderWithTheirTestaments) {
  const auto& books = allBooks();
  ASSERT_EQ(books.size(), 82u);
  int previous = 0;
  for (const BookInfo& b : books) {
    EXPECT_GT(b.id, previous);
    previous = b.id;
    EXPECT_NE(b.id, 72);
    EXPECT_NE(b.id, 83);
    // The testament follows from the id alone: 39 is still "OT", 40 to 66 are "NT", and 67 upwards
    // are "DC". A book added with an id in the wrong range fails here even if its names are right.
    EXPECT_EQ(b.testament, b.id <= 39 ? "OT" : b.id <= 66 ? "NT" : "DC") << b.id;
    EXPECT_FALSE(b.abbrevs.empty()) << b.id;
    // Compares addresses, not contents: bookInfo must return a reference to the entry inside
    // allBooks(), so callers may keep the pointer and no second copy of the table can drift from
    // the first.
    EXPECT_EQ(&bookInfo(b.id), &b);
  }
  EXPECT_EQ(books.front().names.pt, "Gênesis");
  EXPECT_EQ(books.back().id, 84);
  EXPECT_EQ(bookInfo(43).names.en, "John");
  // The position counts here, as it does for the last abbreviation of book 74 below: reordering a
  // book's abbreviations breaks these checks even when none is added or removed.
  EXPECT_EQ(bookInfo(22).abbrevs[4], "cantico dos canticos");
  EXPECT_EQ(bookInfo(74).abbrevs.back(), "sirácida");
}

// The ids cover both sides of the table, its two holes and a value wider than 32 bits. Cut down to
// 32 bits, 1LL << 40 would become 0, still unknown but reported under the wrong number, which the
// comparison of the message would show.
TEST(BookCatalogue, UnknownIdsAreRefusedWithTheirNumber) {
  for (std::int64_t id : {0LL, -1LL, 72LL, 83LL, 85LL, 99LL, 1LL << 40}) {
    EXPECT_FALSE(isKnownBook(id)) << id;
    try {
      bookInfo(id);
      // Reached only when bookInfo returns normally. An exception of another type isn't caught
      // below and fails the test through the framework.
      ADD_FAILURE() << "no error for " << id;
    } catch (const std::range_error& e) {
      EXPECT_EQ(std::string(e.what()), "Livro desconhecido: " + std::to_string(id));
    }
  }
}

// A language the catalogue has no names for, here "de", and an empty language both give the
// Portuguese name instead of an error or an empty text.
TEST(BookCatalogue, NamesByLanguageFallBackToPortuguese) {
  const BookInfo& b = bookInfo(59);
  EXPECT_EQ(b.name("pt"), "Tiago");
  EXPECT_EQ(b.name("en"), "James");
  EXPECT_EQ(b.name("it"), "Giacomo");
  EXPECT_EQ(b.name("es"), "Santiago");
  EXPECT_EQ(b.name("de"), "Tiago");
  EXPECT_EQ(b.name(""), "Tiago");
}

// Objects compare by content, so the order of the keys doesn't matter, but the order of the
// abbreviations inside their array does.
TEST(BookCatalogue, ConvertsToJson) {
  const nlohmann::json j = bookInfo(1);
  EXPECT_EQ(j, nlohmann::json::parse(R"({"id":1,"testament":"OT","abbrevs":["gn","gen","ge"],
      "names":{"pt":"Gênesis","en":"Genesis","it":"Genesi","es":"Génesis"}})"));
}

// Spaces vanish along with punctuation, so "1 Coríntios" and "1Coríntios" share one key. A text
// with no letter or digit gives the empty key, which callers must be ready for.
TEST(BookKeys, FoldCaseAccentsAndEverythingButLettersAndDigits) {
  EXPECT_EQ(bookKey("Cantares de Salomão"), "cantaresdesalomao");
  EXPECT_EQ(bookKey("1 Coríntios"), "1corintios");
  EXPECT_EQ(bookKey("song of songs"), "songofsongs");
  EXPECT_EQ(bookKey("ÊXODO"), "exodo");
  EXPECT_EQ(bookKey("Jo\u0301"), "jo");  // decomposed accent
  EXPECT_EQ(bookKey(" .,;-–"), "");
}

// The map is a sorted sequence of key and id pairs, not a std::map, so nothing in its type
// prevents a repeated key; the set finds one. The size is exact: adding a name or abbreviation
// that yields a new key means updating 507.
TEST(BookKeys, MapHoldsEveryAbbreviationAndNameOnce) {
  const auto& map = bookKeyMap();
  EXPECT_EQ(map.size(), 507u);
  std::set<std::string> keys;
  for (const auto& [key, id] : map) {
    EXPECT_TRUE(keys.insert(key).second) << key;
    EXPECT_TRUE(isKnownBook(id)) << key;
  }
  // Every abbreviation keeps its own book: none lost a collision.
  for (const BookInfo& b : allBooks()) {
    for (std::string_view a : b.abbrevs) {
      const std::string key = bookKey(a);
      // Pairs order by key first and id second. Since ids start above 0, the pair (key, 0) sorts
      // just before the real entry, and lower_bound lands on it if it exists. This works only
      // while the map stays sorted in that order.
      const auto it = std::lower_bound(map.begin(), map.end(), std::make_pair(key, 0));
      // Must stop the test on failure, because the next line reads through the iterator, which may
      // be the end of the map or the entry of another key.
      ASSERT_TRUE(it != map.end() && it->first == key) << a;
      EXPECT_EQ(it->second, b.id) << a;
    }
  }
}

// One call of resolveBook and its answer. An empty lang means that the caller gives no language,
// and std::nullopt means that the text must stay unresolved rather than fall to the nearest book.
struct ResolveCase {
  const char* text;
  const char* lang;
  std::optional<int> book;
};

// Holds no state of its own; it only ties the parameter type to the test below, which runs once
// for each case in each list instantiated further down.
class ResolveBook : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveBook, Resolves) {
  const ResolveCase& c = GetParam();
  // Text and language go into the message in quotes because some cases differ only in spaces,
  // accents or language.
  EXPECT_EQ(resolveBook(c.text, c.lang), c.book) << "\"" << c.text << "\" lang=" << c.lang;
}

// Ordinal prefixes: words, ordinal indicators, English ordinals and Roman numerals.
INSTANTIATE_TEST_SUITE_P(
    Ordinals, ResolveBook,
    ::testing::Values(
        ResolveCase{"1 Co", "", 46}, ResolveCase{"1Co", "", 46}, ResolveCase{"I Co", "", 46},
        ResolveCase{"i. co", "", 46}, ResolveCase{"1º Coríntios", "", 46},
        ResolveCase{"1ª Coríntios", "", 46}, ResolveCase{"1° Coríntios", "", 46},
        ResolveCase{"1o Coríntios", "", 46}, ResolveCase{"Primeira Coríntios", "", 46},
        ResolveCase{"PRIMEIRO Coríntios", "", 46}, ResolveCase{"prima Corinzi", "", 46},
        ResolveCase{"primo Re", "", 11}, ResolveCase{"First Corinthians", "", 46},
        ResolveCase{"1st John", "", 62}, ResolveCase{"II Reis", "", 12},
        ResolveCase{"ii. rs", "", 12}, ResolveCase{"2º Reis", "", 12},
        ResolveCase{"Segunda Pedro", "", 61}, ResolveCase{"segundo Samuel", "", 10},
        ResolveCase{"Second Kings", "", 12}, ResolveCase{"2nd Kings", "", 12},
        ResolveCase{"III João", "", 64}, ResolveCase{"3ª João", "", 64},
        ResolveCase{"Terceira João", "", 64}, ResolveCase{"terceiro Jo", "", 64},
        ResolveCase{"terzo Giovanni", "", 64}, ResolveCase{"terza Giovanni", "", 64},
        ResolveCase{"Third John", "", 64}, ResolveCase{"3rd John", "", 64},
        ResolveCase{"III Macabeus", "", 82},
        // "i" is an ordinal only before a space or a full stop; a digit ends the 1º form.
        ResolveCase{"Is", "", 23}, ResolveCase{"Isaías", "", 23},
        ResolveCase{"iCo", "", std::nullopt}, ResolveCase{"12co", "", std::nullopt},
        ResolveCase{"1", "", std::nullopt}, ResolveCase{"IV Reis", "", std::nullopt}));

// Names in four languages resolve without a language hint. "Eclesiastes" (21) and "Eclesiástico"
// (74) share the start "eclesiast", so the full key has to decide between them. The last two cases
// show that outer spaces and a closing full stop don't matter.
INSTANTIATE_TEST_SUITE_P(
    NamesAndAbbreviations, ResolveBook,
    ::testing::Values(ResolveCase{"Gênesis", "", 1}, ResolveCase{"GENESIS", "", 1},
                      ResolveCase{"Génesis", "es", 1}, ResolveCase{"Genesi", "it", 1},
                      ResolveCase{"Salmos", "", 19}, ResolveCase{"Psalms", "en", 19},
                      ResolveCase{"Salmi", "", 19}, ResolveCase{"Apocalipsis", "", 66},
                      ResolveCase{"Revelation", "", 66}, ResolveCase{"Santiago", "", 59},
                      ResolveCase{"Hechos", "", 44}, ResolveCase{"Atos dos Apóstolos", "", 44},
                      ResolveCase{"Atti degli Apostoli", "", 44},
                      ResolveCase{"Cântico dos Cânticos", "", 22},
                      ResolveCase{"Song of Songs", "", 22},
                      ResolveCase{"Cantares de Salomão", "", 22}, ResolveCase{"Sirácida", "", 74},
                      ResolveCase{"Eclesiástico", "", 74}, ResolveCase{"Eclesiastes", "", 21},
                      ResolveCase{"Eclo", "", 74}, ResolveCase{"Adições a Ester", "", 71},
                      ResolveCase{"Oração de Manassés", "", 79},
                      ResolveCase{"Carta de Jeremias", "", 84}, ResolveCase{"epjer", "", 84},
                      ResolveCase{"  rm  ", "", 45}, ResolveCase{"Rm.", "", 45}));

// "jo" is John's abbreviation; only the exact "jó" is Job. "jn" is Jonah unless the language is
// English.
INSTANTIATE_TEST_SUITE_P(CollisionsAndExceptions, ResolveBook,
                         ::testing::Values(ResolveCase{"jo", "", 43}, ResolveCase{"Jo.", "", 43},
                                           ResolveCase{"Jó", "", 18}, ResolveCase{" JÓ ", "", 18},
                                           ResolveCase{"Jo\u0301", "", 18},
                                           ResolveCase{"Jó.", "", 43}, ResolveCase{"Job", "", 18},
                                           ResolveCase{"Jn", "", 32}, ResolveCase{"Jn", "pt", 32},
                                           ResolveCase{"Jn", "it", 32}, ResolveCase{"Jn", "en", 43},
                                           ResolveCase{"Jonas", "en", 32},
                                           ResolveCase{"1 Jn", "en", 62}));

// A key of three or more characters may stand for the one book whose keys begin with it.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, ResolveBook,
    ::testing::Values(ResolveCase{"gene", "", 1}, ResolveCase{"salmo", "", 19},
                      ResolveCase{"apocal", "", 66}, ResolveCase{"1 tessal", "", 52},
                      ResolveCase{"Eclesi", "", std::nullopt}, ResolveCase{"ju", "", std::nullopt},
                      ResolveCase{"Mac", "", std::nullopt}, ResolveCase{"zz", "", std::nullopt},
                      ResolveCase{"", "", std::nullopt}, ResolveCase{" ,.- ", "", std::nullopt},
                      ResolveCase{"Romanosx", "", std::nullopt}));

// The round trip also proves that no two books share a code, since one code can lead back to only
// one id. An id outside the catalogue, such as 72, gives an empty code, not an exception as
// bookInfo does.
TEST(OsisBooks, EveryBookHasACodeThatMapsBack) {
  for (const BookInfo& b : allBooks()) {
    const std::string_view code = osisCode(b.id);
    ASSERT_FALSE(code.empty()) << b.id;
    EXPECT_EQ(bookIdFromOsis(code), b.id) << code;
  }
  EXPECT_EQ(osisCode(72), "");
}

// Reading is wider than writing: "EsthGr" and "AddEsth" both lead to 71, though osisCode can
// return only one of them. Case matters, unlike in resolveBook, so "gen" is refused.
TEST(OsisBooks, ReadsTheCodesOfTheOpenSources) {
  const std::pair<const char*, std::optional<int>> cases[] = {{"Gen", 1},
                                                              {"Ps", 19},
                                                              {"Song", 22},
                                                              {"Matt", 40},
                                                              {"Phlm", 57},
                                                              {"1John", 62},
                                                              {"Rev", 66},
                                                              {"Tob", 69},
                                                              {"Jdt", 70},
                                                              {"EsthGr", 71},
                                                              {"AddEsth", 71},
                                                              {"Wis", 73},
                                                              {"Sir", 74},
                                                              {"Bar", 75},
                                                              {"1Macc", 80},
                                                              {"3Macc", 82},
                                                              {"EpJer", 84},
                                                              {"gen", std::nullopt},
                                                              {"4Macc", std::nullopt},
                                                              {"", std::nullopt}};
  for (const auto& [code, id] : cases) EXPECT_EQ(bookIdFromOsis(code), id) << code;
}

}  // namespace
}  // namespace kalamo::text
