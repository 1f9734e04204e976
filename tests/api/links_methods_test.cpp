// The link, graph and ask methods through the dispatcher: their answers with no pack installed,
// their argument checks, and one round over real packs and notes.

#include "api/methods/links_methods.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "api/core_test.h"
#include "data/services/ask.h"
#include "data/study_packs.h"
#include "data/study_service.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using LinksMethodsTest = CoreTest;

// Without a pack, getBacklinks and getNoteGraph still answer, with empty results, while getTopic
// and ask raise an error.
TEST_F(LinksMethodsTest, EmptyDataDirectoryAnswersFallbacksOrRaises) {
  const json verse = {{"book", 43}, {"chapter", 3}, {"verse", 16}};
  EXPECT_EQ(ok("getBacklinks", {verse}), json::array());
  const json emptyGraph = {
      {"ok", true}, {"nodes", json::array()}, {"edges", json::array()}, {"truncated", 0}};
  EXPECT_EQ(ok("getNoteGraph", json::array()), emptyGraph);
  EXPECT_EQ(ok("getNoteGraph", {{{"limit", 5}}}), emptyGraph);
  // The expected text comes from the same function and data directory, so the test follows the
  // message if its wording changes.
  const std::string noPacks = data::noPacksMessage(dir_.path().string());
  EXPECT_EQ(error("getTopic", {"Graça"}), noPacks);
  EXPECT_EQ(error("ask", {"O que é graça?"}), noPacks);
}

// A pack is installed first, since on an empty directory getTopic and ask would fail with the
// no-packs message instead of the argument check.
TEST_F(LinksMethodsTest, MalformedArgumentsAreRefused) {
  testing::writeBiblePack(testing::packFile(dir_.path(), "ara"), "ara");
  // Each row holds a method, its argument array and the whole error text. Numbers are not read out
  // of strings: "300" is refused as a limit, and a verse sent as text is echoed back in the error.
  const std::vector<std::tuple<std::string, json, std::string>> cases = {
      {"getBacklinks", json::array(), "Argumento 1 de getBacklinks deve ser um objeto."},
      {"getBacklinks",
       {{{"book", 43}, {"chapter", 3}, {"verse", "16 OR 1=1"}}},
       "Versículo inválido: 16 OR 1=1"},
      {"getBacklinks",
       {{{"book", 43}, {"chapter", 3}, {"verse", 16}, {"ui", 1}}},
       "O campo ui de getBacklinks deve ser um texto."},
      {"getTopic", json::array(), "Argumento 1 de getTopic deve ser um texto."},
      {"getNoteGraph", {"tudo"}, "Argumento 1 de getNoteGraph deve ser um objeto."},
      {"getNoteGraph",
       {{{"limit", "300"}}},
       "O campo limit de getNoteGraph deve ser um número inteiro."},
      {"ask", {42}, "Argumento 1 de ask deve ser um texto."},
      {"ask", {"graça", 3}, "Argumento 2 de ask deve ser um texto."},
  };
  for (const auto& [method, args, message] : cases)
    EXPECT_EQ(error(method, args), message) << method << " " << args;
}

// One note on Romans 8:1 links to João 3:16 under the label "o amor" and to the topic Graça. The
// other methods are then asked for what that note left behind, so createNote has to run first.
TEST_F(LinksMethodsTest, NotesCitingEachOtherThroughTheDispatcher) {
  testing::writeBiblePack(testing::packFile(dir_.path(), "ara"), "ara");
  const json created =
      ok("createNote", {{{"book", 45},
                         {"chapter", 8},
                         {"verseStart", 1},
                         {"body", "Deus amou: [[João 3:16|o amor]] e [[Graça]]"}}});
  const json backlinks =
      ok("getBacklinks", {{{"book", 43}, {"chapter", 3}, {"verse", 16}, {"ui", "en"}}});
  // The title is the body with each link replaced by its label, or by its target when it has none.
  // The ui field "en" turns the book name in ref into Romans.
  EXPECT_EQ(backlinks, json::array({{{"id", created["id"]},
                                     {"title", "Deus amou: o amor e Graça"},
                                     {"ref", "Romans 8:1"},
                                     {"kind", "note"},
                                     {"label", "o amor"}}}));
  // The topic is found without its accent or capital, and answered in the spelling the note used.
  EXPECT_EQ(ok("getTopic", {"graca"})["topic"], "Graça");
  // The limit is not a cap on nodes: with a limit of 1, the single note still yields four.
  EXPECT_EQ(ok("getNoteGraph", {{{"limit", 1}}})["nodes"].size(), 4u);

  // A bare reference is accepted as a question; the verse text comes back as the first source,
  // with its number in front.
  const json answer = ok("ask", {"Jo 3:16"});
  EXPECT_EQ(answer["versionId"], "ara");
  EXPECT_EQ(answer["sources"][0]["text"], "16 Porque Deus amou o mundo de tal maneira");
  EXPECT_EQ(answer["notice"], data::kAskLocalNotice);
}

}  // namespace
}  // namespace kalamo::api
