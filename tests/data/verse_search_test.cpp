/*
 * Checks the JSON that searchVerses returns: verse hits, totals, counts per book, offered
 * passages, notes, catalogue and lexicon matches. All tests but the last send their request
 * through the fixture's search(), which runs it on the desk's data; hits() and counts() then
 * flatten parts of the reply into strings, so one vector comparison covers content and order
 * together. The expected lists are tied to the verses the desk holds, so a change to that data
 * moves the numbers here.
 */
#include "data/services/verse_search.h"

#include <gtest/gtest.h>

#include "passage_support.h"

namespace kalamo::data {
namespace {

using nlohmann::json;

// Each hit becomes "translationId ref", so a comparison shows the Bible, the verse and the order
// at once.
std::vector<std::string> hits(const json& result) {
  std::vector<std::string> out;
  for (const json& hit : result["hits"])
    out.push_back(hit["translationId"].get<std::string>() + " " + hit["ref"].get<std::string>());
  return out;
}

// Hits as "book:count" in the order given.
std::vector<std::string> counts(const json& result) {
  std::vector<std::string> out;
  for (const json& b : result["books"])
    out.push_back(b["name"].get<std::string>() + ":" + std::to_string(b["count"].get<int>()));
  return out;
}

// GoogleTest builds a new fixture object for every test, and with it a new desk member.
class VerseSearchTest : public ::testing::Test {
 protected:
  testing::StudyDesk desk;
  // Taking json by value lets a test pass a braced list of pairs, which becomes a JSON object.
  json search(json request) { return searchVerses(desk.data(), request); }
};

// Hits are grouped by verse, then by Bible: "mundo" gives João 3:16 in livre and almeida before
// 3:17 in either. "AMÓR" finding Salmos 23:3 shows that case and accents are folded, and the
// quoted query must match as a phrase. A bookFrom of 43 includes João itself, while a bookTo of 44
// stops before Romanos.
TEST_F(VerseSearchTest, FindsEveryHitInCanonicalOrderAcrossTheChosenBibles) {
  struct Case {
    json request;
    std::vector<std::string> hits;
  };
  const std::vector<Case> cases = {
      {{{"query", "mundo"}},
       {"livre João 3:16", "almeida João 3:16", "livre João 3:17", "almeida João 3:17"}},
      {{{"query", "mundo"}, {"version", "livre"}}, {"livre João 3:16", "livre João 3:17"}},
      {{{"query", "world"}, {"version", "web"}}, {"web João 3:16", "web João 3:17"}},
      // Whole words by default: "amo" is no word of these verses, but begins "amou".
      {{{"query", "amo"}}, {}},
      {{{"query", "amo"}, {"wholeWord", false}},
       {"livre Salmos 23:3", "almeida Salmos 23:3", "livre João 3:16", "almeida João 3:16"}},
      {{{"query", "AMÓR"}, {"version", "livre"}}, {"livre Salmos 23:3"}},
      {{{"query", "\"Filho unigênito\""}, {"version", "livre"}},
       {"livre João 3:16", "livre João 3:18"}},
      // Testament and book range.
      {{{"query", "Deus"}, {"version", "livre"}, {"testament", "NT"}},
       {"livre João 3:16", "livre João 3:17", "livre João 3:18", "livre Romanos 8:28"}},
      {{{"query", "Deus"}, {"version", "livre"}, {"bookFrom", 43}, {"bookTo", 44}},
       {"livre João 3:16", "livre João 3:17", "livre João 3:18"}},
      // Nothing to search.
      {{{"query", "a"}}, {}},
      {{{"query", "?!"}}, {}},
      {{{"query", "palavraquenaoexiste"}}, {}},
  };
  for (const Case& c : cases) {
    const json result = search(c.request);
    EXPECT_EQ(hits(result), c.hits) << c.request;
    // The total counts matches before paging, so it equals the list's size only while a case's
    // hits fit on one default page.
    EXPECT_EQ(result["total"], c.hits.size()) << c.request;
  }
}

TEST_F(VerseSearchTest, CountsPerBookAndFiltersToOneBook) {
  const json all = search({{"query", "Deus"}, {"version", "livre"}});
  // Books without a hit get no entry, and the counts add up to the total: 5 + 3 + 1 = 9.
  EXPECT_EQ(counts(all), (std::vector<std::string>{"Gênesis:5", "João:3", "Romanos:1"}));
  EXPECT_EQ(all["total"], 9);
  // The chart's filter keeps the bars of every book.
  const json john = search({{"query", "Deus"}, {"version", "livre"}, {"book", 43}});
  EXPECT_EQ(counts(john), counts(all));
  // The total and the hits do follow the book filter, falling from 9 to João's 3.
  EXPECT_EQ(john["total"], 3);
  EXPECT_EQ(hits(john),
            (std::vector<std::string>{"livre João 3:16", "livre João 3:17", "livre João 3:18"}));
  // Names in the interface's language.
  EXPECT_EQ(search({{"query", "Deus"}, {"version", "livre"}, {"ui", "en"}})["books"][1]["name"],
            "John");
}

TEST_F(VerseSearchTest, PagesThroughTheHits) {
  const json whole = search({{"query", "Deus"}});
  std::vector<std::string> paged;
  // The step equals the limit, so pages neither overlap nor leave gaps; an odd total would just
  // make the last page shorter.
  for (int offset = 0; offset < whole["total"].get<int>(); offset += 2) {
    const json page = search({{"query", "Deus"}, {"offset", offset}, {"limit", 2}});
    EXPECT_EQ(page["total"], whole["total"]);
    EXPECT_EQ(page["offset"], offset);
    for (const std::string& h : hits(page)) paged.push_back(h);
  }
  // This needs the default limit to be no smaller than the total, since whole was fetched in a
  // single request.
  EXPECT_EQ(paged, hits(whole));
  // An offset past the end gives an empty list, not an error.
  EXPECT_TRUE(search({{"query", "Deus"}, {"offset", 10000}})["hits"].empty());
  // A hit carries its place and its highlighted text.
  const json hit = search({{"query", "mundo"}, {"version", "livre"}})["hits"][0];
  EXPECT_EQ(hit["book"], 43);
  EXPECT_EQ(hit["chapter"], 3);
  EXPECT_EQ(hit["verse"], 16);
  EXPECT_EQ(hit["label"], "Bíblia Livre");
  EXPECT_EQ(hit["chapterRef"], "João 3");
  // Segment 0 is the text before the match, so the highlighted word comes second.
  EXPECT_EQ(hit["segments"][1], (json{{"text", "mundo"}, {"hit", true}}));
}

TEST_F(VerseSearchTest, OffersThePassagesTheQueryNames) {
  const auto offered = [&](const char* query) { return search({{"query", query}})["references"]; };
  // A verse after the comma keeps the chapter before it, so "16, 18" gives two separate passages
  // in João 3.
  EXPECT_EQ(offered("Jo 3:16, 18"), (json{{{"title", "João 3:16"}, {"ref", "João 3:16"}},
                                          {{"title", "João 3:18"}, {"ref", "João 3:18"}}}));
  // A range keeps its full title, but its ref names only the chapter where it starts.
  EXPECT_EQ(offered("Mt 5-7"), (json{{{"title", "Mateus 5–7"}, {"ref", "Mateus 5"}}}));
  EXPECT_EQ(offered("Gn 1:1–2:3"), (json{{{"title", "Gênesis 1:1–2:3"}, {"ref", "Gênesis 1"}}}));
  // Judas has a single chapter, so a lone number is read as a verse: 3 becomes 1:3.
  EXPECT_EQ(offered("Judas 3"), (json{{{"title", "Judas 1:3"}, {"ref", "Judas 1:3"}}}));
  // An empty array differs from null in this comparison, so the key must hold a list even when no
  // passage is named.
  EXPECT_EQ(offered("amor"), json::array());
}

TEST_F(VerseSearchTest, ListsMatchingNotesOnTheFirstPage) {
  desk.notes().create({62, 4, 8, {}, "Deus é amor", {}, {}, {}});
  // "amorreus" begins with "amor" but is another word, so this note turns up only when wholeWord
  // is false.
  desk.notes().create({7, 11, 23, {}, "Os amorreus", {}, {}, {}});
  desk.notes().create(
      {45, 8, 28, {}, "", "sermon_heard", "2024-05-05", "Pr. Fábio, Igreja da Graça"});
  const auto noteTitles = [&](json request) {
    const json result = search(request);
    std::vector<std::string> out;
    for (const json& n : result["notes"]) out.push_back(n["title"]);
    return out;
  };
  EXPECT_EQ(noteTitles({{"query", "amor"}}), (std::vector<std::string>{"1 João 4:8"}));
  EXPECT_EQ(noteTitles({{"query", "amor"}, {"wholeWord", false}}).size(), 2u);
  // The words are found without their accents and in another order than the note has them, and in
  // a note whose body is empty.
  EXPECT_EQ(noteTitles({{"query", "graca fabio"}}), (std::vector<std::string>{"Romanos 8:28"}));
  EXPECT_TRUE(noteTitles({{"query", "amor"}, {"offset", 60}}).empty());
  EXPECT_EQ(search({{"query", "amor"}})["catalogue"].size(), 82u);
  EXPECT_TRUE(search({{"query", "amor"}, {"offset", 60}})["catalogue"].empty());
}

TEST_F(VerseSearchTest, StrongNumbersAndOriginalWordsFindTheirVersesThroughTheLexicon) {
  struct Case {
    const char* query;
    std::vector<std::string> hits;
    std::vector<std::string> strongs;
  };
  // The number comes back in the lexicon's spelling: G25 is padded to G0025. G9998 is listed in
  // original although no verse has it, so hits and numbers are checked separately.
  const std::vector<Case> cases = {
      {"H7225", {"livre Gênesis 1:1"}, {"H7225"}},
      {"h7225", {"livre Gênesis 1:1"}, {"H7225"}},
      {"H1254A", {"livre Gênesis 1:1"}, {"H1254a"}},  // spelt as the lexicon spells it
      {"G2316", {"livre João 3:16"}, {"G2316"}},      // 1 João 4:8 is not in this Bible
      {"G25", {"livre João 3:16"}, {"G0025"}},
      {"θεὸς", {"livre João 3:16"}, {"G2316"}},      // a form in the text
      {"ΘΕΟΣ", {"livre João 3:16"}, {"G2316"}},      // folded
      {"ἀγαπάω", {"livre João 3:16"}, {"G0025"}},    // a lemma
      {"בראשית", {"livre Gênesis 1:1"}, {"H7225"}},  // without its points
      {"G9998", {}, {"G9998"}},
      {"Gênesis", {}, {}},  // not a number: the words of the text
  };
  for (const Case& c : cases) {
    const json result = search({{"query", c.query}, {"version", "livre"}});
    EXPECT_EQ(hits(result), c.hits) << c.query;
    std::vector<std::string> strongs;
    for (const json& o : result["original"]) strongs.push_back(o["strong"]);
    EXPECT_EQ(strongs, c.strongs) << c.query;
  }
  const json theos = search({{"query", "G2316"}, {"version", "livre"}});
  EXPECT_EQ(theos["original"][0]["lemma"], "θεός");
  EXPECT_EQ(theos["original"][0]["gloss"], "God");
  // The verse as it is, nothing highlighted.
  EXPECT_EQ(theos["hits"][0]["segments"].size(), 1u);
  EXPECT_FALSE(theos["hits"][0]["segments"][0]["hit"].get<bool>());
}

TEST_F(VerseSearchTest, AnswersWithoutData) {
  // This calls searchVerses directly because search() is bound to the desk. The result is const,
  // and operator[] on a const json requires the key to exist, so total, hits and versions must be
  // present even without data.
  StudyData nothing;
  nothing.noPacks = "Nenhum pacote";
  const json result = searchVerses(nothing, {{"query", "amor"}});
  EXPECT_EQ(result["total"], 0);
  EXPECT_TRUE(result["hits"].empty());
  EXPECT_TRUE(result["versions"].empty());
}

}  // namespace
}  // namespace kalamo::data
