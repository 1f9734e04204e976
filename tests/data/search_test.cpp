/*
 * Sends json requests to searchBible and compares the json that comes back: a reference offer,
 * verse hits and note hits. The search helper reads the fixture's desk at the moment of the call,
 * so notes must be created in the desk before the search that should find them. The first test
 * goes round the desk with a bare StudyData to show which requests are answered without a read.
 * Hit lists are reduced to plain strings before comparing, and sorted where rank is not under
 * test.
 */
#include "data/services/search.h"

#include <gtest/gtest.h>

#include "passage_support.h"

namespace kalamo::data {
namespace {

using nlohmann::json;

// Compared as a whole object, so a key too many, or null where an empty array belongs, fails the
// test.
const json kEmpty{{"reference", nullptr},
                  {"references", json::array()},
                  {"verses", json::array()},
                  {"notes", json::array()}};

// Turns a hit into text such as "livre João 3:16", in answer order. Both fields must be present,
// as operator[] on a const json does not add a missing key.
std::vector<std::string> refs(const json& list) {
  std::vector<std::string> out;
  for (const json& item : list)
    out.push_back(item["translationId"].get<std::string>() + " " + item["ref"].get<std::string>());
  return out;
}

class SearchTest : public ::testing::Test {
 protected:
  testing::StudyDesk desk;
  json search(json request) { return searchBible(desk.data(), request); }
};

TEST_F(SearchTest, ShortQueriesTouchNothing) {
  StudyData nothing;  // no library, no repositories: any read would crash
  // In UTF-8 "é" takes more than one byte, so the minimum length must count letters left after
  // trimming, not bytes.
  for (const char* query : {"", " ", "J", "  é  "})
    EXPECT_EQ(searchBible(nothing, {{"query", query}}), kEmpty) << query;
  EXPECT_EQ(searchBible(nothing, json::object()), kEmpty);
  // Without a library or notes a longer query still answers, with the reference only.
  EXPECT_EQ(searchBible(nothing, {{"query", "Jo 3:16"}})["reference"],
            (json{{"title", "João 3:16"}, {"ref", "João 3:16"}}));
}

TEST_F(SearchTest, OffersTheReferenceAndSearchesItsWords) {
  const json result = search({{"query", " Rm 8:1-4 "}});
  // The title takes an en dash for the range and the ref a plain hyphen; the two literals differ
  // in that character alone.
  EXPECT_EQ(result["reference"], (json{{"title", "Romanos 8:1–4"}, {"ref", "Romanos 8:1-4"}}));
  // Offered without checking that the verse exists.
  EXPECT_EQ(search({{"query", "Jo 99:1"}})["reference"]["ref"], "João 99:1");
  EXPECT_TRUE(search({{"query", "mundo"}})["reference"].is_null());
}

TEST_F(SearchTest, VersesInOneTranslation) {
  struct Case {
    json request;
    std::vector<std::string> hits;
  };
  // Adding "mundo" narrows two hits to João 3:16, and the missing accent and capital make no
  // difference. Asking for nvi gives the same livre hits as naming no version.
  const std::vector<Case> cases = {
      // Default: the first installed of the preference order (livre); all words must match.
      {{{"query", "Filho unigênito"}}, {"livre João 3:18", "livre João 3:16"}},
      {{{"query", "filho unigenito mundo"}}, {"livre João 3:16"}},
      {{{"query", "world"}, {"version", "web"}}, {"web João 3:17", "web João 3:16"}},
      {{{"query", "Filho unigênito"}, {"version", "nvi"}}, {"livre João 3:18", "livre João 3:16"}},
  };
  for (const Case& c : cases) {
    const json result = search(c.request);
    std::vector<std::string> got = refs(result["verses"]);
    std::vector<std::string> want = c.hits;
    if (c.hits.size() > 1) {  // rank order is the index's business; compare as sets
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
    }
    EXPECT_EQ(got, want) << c.request;
  }
  // The same query gave two hits above, so one hit here is the work of the limit.
  EXPECT_EQ(search({{"query", "Filho unigênito"}, {"limit", 1}})["verses"].size(), 1u);
  // The interface language changes the book name in the reference, while the Portuguese word still
  // finds its verse.
  const json hit = search({{"query", "mundo"}, {"ui", "en"}})["verses"][0];
  EXPECT_EQ(hit["title"], hit["ref"]);
  EXPECT_EQ(hit["ref"].get<std::string>().substr(0, 4), "John");
  EXPECT_NE(hit["snippet"].get<std::string>().find("\x02mundo\x03"), std::string::npos);
}

TEST_F(SearchTest, NotesMatchingAllWords) {
  // Book, chapter, first and last verse come first; an empty last verse means a single verse.
  desk.notes().create({43, 3, 16, 17, "O amor de Deus pelo mundo", {}, {}, {}});
  desk.notes().create({45, 8, 28, {}, "Tudo coopera para o bem", {}, {}, {}});
  for (int i = 0; i < 10; ++i) desk.notes().create({1, 1, 1, {}, "Criação do mundo", {}, {}, {}});

  const json love = search({{"query", "amor mundo"}});
  ASSERT_EQ(love["notes"].size(), 1u);
  EXPECT_EQ(love["notes"][0]["title"], "João 3:16–17");
  EXPECT_EQ(love["notes"][0]["ref"], "João 3:16-17");
  // The literal is split because "a" is a hex digit: written together, the escape would swallow
  // the first letter of "amor".
  EXPECT_NE(love["notes"][0]["snippet"].get<std::string>().find("\x02"
                                                                "amor\x03"),
            std::string::npos);
  // Eleven notes hold "mundo", ten from the loop and the one on João 3, so 8 is the cap on notes.
  EXPECT_EQ(search({{"query", "mundo"}})["notes"].size(), 8u);
  // Both words occur, but in different notes.
  EXPECT_TRUE(search({{"query", "amor bem"}})["notes"].empty());
}

TEST_F(SearchTest, QuotedPhrasesAreFoundAsTyped) {
  desk.notes().create({62, 4, 8, {}, "Deus é amor, diz João", {}, {}, {}});
  // Has "Deus", an "e" that matches "é", and a word that merely starts with "amor", so wholeWord
  // decides whether it is found.
  desk.notes().create({7, 11, 23, {}, "Os amorreus e o Deus de Israel", {}, {}, {}});
  struct Case {
    std::string query;
    std::vector<std::string> verses;
    std::vector<std::string> notes;  // snippets, hits as [ and ]
    bool wholeWord = true;
  };
  const std::vector<Case> cases = {
      {R"("Filho unigênito de Deus")", {"livre João 3:18"}, {}},
      {R"("unigênito Filho")", {}, {}},
      {R"("Deus é amor")", {}, {"[Deus é amor], diz João"}},
      // Without quotes the words need not stand together; "amor" is a whole word...
      {"Deus é amor", {}, {"[Deus] [é] [amor], diz João"}},
      // ... or, asked for, a word prefix.
      {"Deus é amor",
       {},
       {"Os [amor]reus [e] o [Deus] de Israel", "[Deus] [é] [amor], diz João"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const json result = search({{"query", c.query}, {"wholeWord", c.wholeWord}});
    EXPECT_EQ(refs(result["verses"]), c.verses);
    std::vector<std::string> snippets;
    for (const json& note : result["notes"]) {
      std::string s = note["snippet"];
      // Makes the hit marks readable: a phrase gets one pair of brackets, loose words a pair
      // apiece.
      for (char& ch : s) ch = ch == '\x02' ? '[' : ch == '\x03' ? ']' : ch;
      snippets.push_back(s);
    }
    // Expected lists must be written in byte order: "Os" precedes "[Deus]" because "O" is 0x4F and
    // "[" is 0x5B.
    std::sort(snippets.begin(), snippets.end());
    EXPECT_EQ(snippets, c.notes);
  }
}

}  // namespace
}  // namespace kalamo::data
