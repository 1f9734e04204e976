// The reader's and the search box's methods as the page reaches them: a JSON array of arguments
// in, JSON out, through the dispatcher of the same Core the programs build.

#include "api/methods/passage_methods.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "api/core_test.h"
#include "support/fixture_packs.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using PassageMethodsTest = CoreTest;

// João 3:16, the verse shared by the tests below as an argument.
const json kVerse = {{"book", 43}, {"chapter", 3}, {"verse", 16}};

// With no pack the reading methods all give the same record, while references are still written
// out. In those, ref uses a hyphen and title an en dash, and verses in a row are folded: 1, 2, 4
// becomes 1-2, 4.
TEST_F(PassageMethodsTest, EmptyDataDirectoryAnswersTheFallbacks) {
  // This is an answer with ok set to false and a code, not a raised error, and its message tells
  // the reader which folder the packs belong in.
  const json noData = {{"ok", false},
                       {"code", "no-data"},
                       {"message",
                        "Nenhuma Bíblia instalada no app. Copie os pacotes (.db) para "
                        "a pasta " +
                            (dir_.path() / "packs").string() + " e reabra."}};
  // Each method gets arguments it would accept, so the missing data is the only thing left to
  // report.
  const std::vector<std::tuple<std::string, json>> reading = {
      {"getPassage", json::array({{{"ref", "Jo 3:16"}}})},
      {"getVerseVersions", json::array({kVerse})},
      {"getCrossReferences", {kVerse, "web"}},
      {"getOriginalText", json::array({{{"book", 43}, {"chapter", 3}}})},
      {"getWordStudy", json::array({{{"strong", "G2316"}}})},
      {"selectionText", json::array({{{"book", 43}, {"chapter", 3}, {"verses", {16}}}})},
  };
  for (const auto& [method, args] : reading) EXPECT_EQ(ok(method, args), noData) << method;
  // A reference needs no pack.
  EXPECT_EQ(
      ok("passageReference", json::array({{{"book", 43}, {"chapter", 3}, {"verses", {16, 17}}}})),
      (json{{"ref", "João 3:16-17"}, {"title", "João 3:16–17"}}));
  // Many at once, answered in order.
  EXPECT_EQ(ok("passageReferences",
               json::array({json::array({{{"book", 45}, {"chapter", 8}},
                                         {{"book", 45}, {"chapter", 8}, {"verses", {1, 2, 4}}}})})),
            (json{{{"ref", "Romanos 8"}, {"title", "Romanos 8"}},
                  {{"ref", "Romanos 8:1-2, 4"}, {"title", "Romanos 8:1–2, 4"}}}));
  // Even a query that reads as a reference finds nothing to offer.
  EXPECT_EQ(ok("searchBible", json::array({{{"query", "Jo 3:16"}}})),
            (json{{"reference", nullptr},
                  {"references", json::array()},
                  {"verses", json::array()},
                  {"notes", json::array()}}));
}

// With packs in place, checks which version answers by default, how a version is asked for, and
// how unreadable input comes back.
TEST_F(PassageMethodsTest, AnswersFromTheFixturePacks) {
  testing::writeFixturePacks(dir_.path());

  // Null for parallel and version is accepted and means the defaults: livre as the first column,
  // web as the second.
  const json passage =
      ok("getPassage",
         json::array({{{"ref", "Jo 3:16"}, {"parallel", nullptr}, {"version", nullptr}}}));
  ASSERT_EQ(passage["ok"], true) << passage;
  EXPECT_EQ(passage["title"], "João 3:16");
  EXPECT_EQ(passage["columns"][0]["id"], "livre");
  EXPECT_EQ(passage["columns"][1]["id"], "web");
  // A reference that cannot be read is an answer with a code, not an error of the call.
  EXPECT_EQ(ok("getPassage", json::array({{{"ref", "nada 3"}}}))["code"], "bad-reference");

  // A plain word is no reference, so that field is null and the hits come from the text of the
  // verses.
  const json found = ok("searchBible", json::array({{{"query", "unigênito"}}}));
  EXPECT_TRUE(found["reference"].is_null());
  ASSERT_FALSE(found["verses"].empty());
  EXPECT_EQ(found["verses"][0]["translationId"], "livre");

  // One entry for each version that answers this verse in the fixture packs.
  EXPECT_EQ(ok("getVerseVersions", json::array({kVerse}))["versions"].size(), 3u);
  // Many at once: each answer as getVerseVersions gives it, in order, a missing verse included.
  const json missing = {{"book", 43}, {"chapter", 3}, {"verse", 99}};
  // The missing verse 99 comes first on purpose: it must keep its place and not stop the verse
  // after it.
  EXPECT_EQ(ok("getManyVerseVersions", json::array({json::array({missing, kVerse})})),
            (json{ok("getVerseVersions", json::array({missing})),
                  ok("getVerseVersions", json::array({kVerse}))}));
  // The version travels as the second argument.
  const json english = ok("getCrossReferences", {kVerse, "web"});
  EXPECT_EQ(english["versionId"], "web");
  EXPECT_FALSE(english["items"].empty());
  // Without the second argument the answer falls back to livre.
  EXPECT_EQ(ok("getCrossReferences", json::array({kVerse}))["versionId"], "livre");

  // Genesis 1 is in Hebrew, so the page has to lay it out from right to left.
  EXPECT_EQ(ok("getOriginalText", json::array({{{"book", 1}, {"chapter", 1}}}))["direction"],
            "rtl");
  const json study = ok("getWordStudy", json::array({{{"strong", "H0430"}}}));
  // The leading zero is dropped for display: H0430 is shown as H430.
  EXPECT_EQ(study["strongLabel"], "H430");
  EXPECT_EQ(ok("getWordStudy", json::array({{{"strong", "x"}}}))["message"], "Strong inválido.");
}

// Packs are installed so that the reading methods cannot give the no-data record in place of a
// refusal.
TEST_F(PassageMethodsTest, MalformedArgumentsAreRefused) {
  testing::writeFixturePacks(dir_.path());
  // The rows mix wrong JSON types with numbers out of range. A single object is not taken as a
  // list of one, and one bad book inside a list refuses the whole call.
  const std::vector<std::tuple<std::string, json, std::string>> cases = {
      {"getPassage", {"Jo 3"}, "Argumento 1 de getPassage deve ser um objeto."},
      {"searchBible", json::array(), "Argumento 1 de searchBible deve ser um objeto."},
      {"getVerseVersions", {43}, "Argumento 1 de getVerseVersions deve ser um objeto."},
      {"getCrossReferences", {kVerse, 7}, "Argumento 2 de getCrossReferences deve ser um texto."},
      {"getWordStudy", {"G2316"}, "Argumento 1 de getWordStudy deve ser um objeto."},
      {"passageReference", {"Jo 3"}, "Argumento 1 de passageReference deve ser um objeto."},
      {"passageReference", json::array({{{"book", 45}, {"chapter", -1}}}), "Capítulo inválido: -1"},
      {"passageReferences", {"Jo 3"}, "Argumento 1 de passageReferences deve ser uma lista."},
      {"getManyVerseVersions", json::array({kVerse}),
       "Argumento 1 de getManyVerseVersions deve ser uma lista."},
      {"passageReferences", json::array({json::array({{{"book", 99}, {"chapter", 1}}})}),
       "Livro inválido: 99"},
  };
  // Goes through call rather than ok, because the reply itself, with its flag and error, is what
  // is checked.
  for (const auto& [method, args, message] : cases) {
    const Reply reply = call(method, args);
    EXPECT_FALSE(reply.ok) << method;
    EXPECT_EQ(reply.error, message) << method;
  }
}

// `kalamo search` prints the same search readably: the passage to open, verse hits with their
// reference and snippet, note hits.
TEST_F(PassageMethodsTest, SearchVerbPrintsTheCombinedSearch) {
  testing::writeFixturePacks(dir_.path());
  // The note holds both words of the search below and covers two verses, so the output must show a
  // range for it.
  ok("createNote", json::array({{{"book", 43},
                                 {"chapter", 3},
                                 {"verseStart", 16},
                                 {"verseEnd", 17},
                                 {"body", "O Filho unigênito dado ao mundo"}}}));
  core_.reset();  // the command opens the data directory in its own process

  const fs::path out = dir_.path() / "out.txt";
  // Returns the exit status with all that was printed. Error output is merged in, so a failed
  // check shows the cause. The arguments reach the shell as written, which is why each query
  // brings its own quotes, and each search overwrites the file of the last.
  const auto search = [&](const std::string& args) {
    const std::string command = std::string("'") + KALAMO_BINARY + "' --data-dir '" +
                                dir_.path().string() + "' search " + args + " > '" + out.string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out, std::ios::binary);
    return std::make_pair(status, std::string(std::istreambuf_iterator<char>(in), {}));
  };

  const auto [status, text] = search("'Filho unigênito'");
  ASSERT_EQ(status, 0) << text;
  // A rfind from position 0 that returns 0 means the text starts with this heading, so nothing is
  // printed before it.
  EXPECT_EQ(text.rfind("Versículos\n", 0), 0u) << text;
  // Each word found is marked on its own, not the phrase as a whole, and the version follows the
  // reference.
  EXPECT_NE(text.find("\n  João 3:16 (livre)  Porque Deus amou o mundo de tal maneira, que deu o "
                      "seu «Filho» «unigênito»"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Notas\n  João 3:16–17  O «Filho» «unigênito» dado ao mundo"),
            std::string::npos)
      << text;
  // The line for opening a passage must appear only when the query is a reference, as in the next
  // search.
  EXPECT_EQ(text.find("Ir para"), std::string::npos) << text;

  const auto [refStatus, ref] = search("'Rm 8:1-4'");
  EXPECT_EQ(refStatus, 0);
  // The abbreviation is written out in full and the hyphen becomes an en dash, on the very first
  // line.
  EXPECT_EQ(ref.rfind("Ir para Romanos 8:1–4\n", 0), 0u) << ref;
  // One version: its pack alone answers, the notes still come.
  const auto [webStatus, web] = search("'world' --version web");
  EXPECT_EQ(webStatus, 0) << web;
  EXPECT_NE(web.find("  João 3:16 (web)  For God so loved the «world»"), std::string::npos) << web;
  // A search with no result prints a sentence of its own, without empty headings.
  EXPECT_EQ(search("zzzzqqq").second, "Nada encontrado.\n");
  // Leaving out the query is wrong use of the command, so its status must not be 0.
  EXPECT_NE(search("").first, 0);
}

}  // namespace
}  // namespace kalamo::api
