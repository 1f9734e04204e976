// The text helpers of the ask retrieval: references inside a question, clipping quoted texts,
// and telling a question about the user's own notes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/ask_question.h"
#include "text/clip_text.h"
#include "text/reference_scan.h"

namespace kalamo::text {
namespace {

TEST(FindReferencesInText, TakesGoodCandidatesAndRetriesAfterBadOnes) {
  struct Case {
    std::string text;
    std::vector<std::string> found;  // matched text -> formatted reference
    std::vector<std::string> refs;
  };
  const std::vector<Case> cases = {
      {"Leia Romanos 8:1", {"Romanos 8:1"}, {"Romanos 8:1"}},
      // "em 2" is a candidate that fails; the scan goes on inside it and finds 2 Coríntios
      {"Pense em 2 Coríntios 5:17 e João 3:16-18",
       {"2 Coríntios 5:17", "João 3:16-18"},
       {"2 Coríntios 5:17", "João 3:16-18"}},
      {"Romanos 8:1-4 e a graça", {"Romanos 8:1-4"}, {"Romanos 8:1-4"}},
      {"1Co 13 e 1 Jo 4:8", {"1Co 13", "1 Jo 4:8"}, {"1 Coríntios 13", "1 João 4:8"}},
      {"Salmos 23. Depois Gn. 1.3", {"Salmos 23", "Gn. 1.3"}, {"Salmos 23", "Gênesis 1:3"}},
      {"Rm 8:28–30, sobre o bem", {"Rm 8:28–30"}, {"Romanos 8:28-30"}},
      // an incomplete verse or end part is left out of the match
      {"Romanos 8:- e Jo 3:16-", {"Romanos 8", "Jo 3:16"}, {"Romanos 8", "João 3:16"}},
      {"Romanos fala da graça", {}, {}},
      {"O versículo 3 diz", {}, {}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found, refs;
    for (const FoundReference& f : findReferencesInText(c.text)) {
      found.push_back(f.text);
      refs.push_back(formatReference(f.ref));
      EXPECT_TRUE(f.ref.chapter) << c.text;
    }
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(refs, c.refs) << c.text;
  }
}

TEST(ClipText, CutsBeforeTheBudgetWithoutHalfAWord) {
  struct Case {
    std::string text;
    int max;
    std::string clipped;
  };
  const std::vector<Case> cases = {
      {"curto", 700, "curto"},
      {"aaa bbb", 7, "aaa bbb"},             // exactly the budget
      {"aaa bbb ccc", 8, "aaa…"},            // cut to "aaa bbb", whose last word goes
      {"aaa bbbbbbbb", 8, "aaa…"},           // a word cut in half goes
      {"abc    defgh", 6, "abc…"},           // trailing spaces go with the word
      {"abcdefghij", 5, "abcd…"},            // one long word is simply cut
      {"ação ação ação", 12, "ação ação…"},  // accented letters count one unit each
      {"𝄞𝄞𝄞", 4, "𝄞…"},                      // never half a surrogate pair
      {"abc", 0, "…"},
  };
  for (const Case& c : cases) EXPECT_EQ(clipText(c.text, c.max), c.clipped) << c.text;
  EXPECT_EQ(clipText(std::string(700, 'x')), std::string(700, 'x'));
  EXPECT_EQ(clipText(std::string(701, 'x')), std::string(699, 'x') + "…");
}

TEST(AsksAboutNotes, NotesAndSermonsInAnyCase) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"O que anotei sobre graça?", true},
      {"Minhas notas de Romanos", true},
      {"MINHA NOTA sobre fé", true},
      {"Anotações de ontem", true},
      {"Os sermões sobre fé", true},
      {"SERMÕES", true},
      {"meu sermão de domingo", true},
      {"sermao", true},
      {"O que Romanos diz sobre graça?", false},
      {"notas musicais", false},
      {"minhas notícias", false},
      {"", false},
  };
  for (const auto& [question, expected] : cases)
    EXPECT_EQ(asksAboutNotes(question), expected) << question;
}

}  // namespace
}  // namespace kalamo::text
