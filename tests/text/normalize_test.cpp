#include "text/normalize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalamo::text {
namespace {

struct FoldCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(NormalizeText, FoldsCaseAndDiacriticsAcrossScripts) {
  const std::vector<FoldCase> cases = {
      {"Portuguese precomposed", "Coração, ÁGUA e Pão", "coracao, agua e pao"},
      {"Portuguese decomposed", "Corac\u0327a\u0303o", "coracao"},
      {"Greek capital with tonos, final sigma", "Λόγος", "λογοσ"},
      {"Greek capitals, sigma by context", "ΣΟΦΟΣ ΟΔΟΣ", "σοφοσ οδοσ"},
      {"polytonic Greek", "Ἐν ἀρχῇ ἦν ὁ λόγος", "εν αρχη ην ο λογοσ"},
      {"pointed Hebrew with cantillation", "בְּרֵאשִׁ֖ית בָּרָ֣א", "בראשית ברא"},
      {"Hebrew presentation form", "\uFB2C", "ש"},
      {"Chinese untouched", "神爱世人", "神爱世人"},
      {"Japanese voicing marks are marks", "がガ", "かカ"},
      {"Hangul recomposed after decomposition", "한국어", "한국어"},
      {"Turkish capital I with dot above", "İSTANBUL İ", "istanbul i"},
      {"Turkish dotless letters stay locale-independent", "IĞDIR ı", "igdir ı"},
      {"long s", "Paſſion ſ", "passion s"},
      {"canonical singleton", "\u2126", "ω"},
      {"ASCII and controls", "Deus\tÉ\x01 AMOR 3:16", "deus\te\x01 amor 3:16"},
      {"empty", "", ""},
      {"invalid UTF-8 becomes U+FFFD",
       "a\xff"
       "b\xed\xa0\x80",
       "a\uFFFDb\uFFFD\uFFFD\uFFFD"},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(normalizeText(c.input), c.expected);
  }
}

TEST(NormalizeForIndex, SetsOffEachCjkCharacter) {
  const std::vector<FoldCase> cases = {
      {"Chinese", "神爱世人", " 神  爱  世  人 "},
      {"Latin then CJK", "Deus 神爱", "deus  神  爱 "},
      {"kana", "ひらカタ", " ひ  ら  カ  タ "},
      {"prolonged sound mark is Common", "カー", " カ ー"},
      {"Han beyond the BMP", "𠀀x", " 𠀀 x"},
      {"Hangul is not CJK", "한국", "한국"},
      {"Portuguese", "No princípio era o Verbo", "no principio era o verbo"},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(normalizeForIndex(c.input), c.expected);
  }
}

TEST(NormalizeForIndex, EqualsNormalizeTextBelowTheFirstCjkBlock) {
  std::u32string all;
  for (char32_t c = 0x20; c < 0x2E80; ++c) all += c;
  std::string utf8;
  for (char32_t c : all) {  // encode by hand: no ICU in the test's own reckoning
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  EXPECT_EQ(normalizeForIndex(utf8), normalizeText(utf8));
}

TEST(WordsOf, SplitsNormalisedLetterAndNumberRuns) {
  struct Case {
    std::string input;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"Amor, fé & esperança!", {"amor", "fe", "esperanca"}},
      {"João 3:16", {"joao", "3", "16"}},
      {"abc中文def 神", {"abc中文def", "神"}},
      {"Λόγος—ΘΕΟΣ", {"λογοσ", "θεοσ"}},
      {"", {}},
      {" -- ... ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(wordsOf(c.input), c.expected);
  }
}

TEST(NormalizeText, HandlesLargeInput) {
  std::string big;
  while (big.size() < (1 << 20)) big += "Ação de Graças ";
  const std::string folded = normalizeText(big);
  EXPECT_EQ(folded.substr(0, 30), "acao de gracas acao de gracas ");
  EXPECT_EQ(folded.size(), big.size() / 18 * 15);  // "Ação de Graças " is 18 bytes, folded 15
}

}  // namespace
}  // namespace kalamo::text
