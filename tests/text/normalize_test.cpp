/*
 * Checks how text is folded to lower-case letters without marks, how CJK characters are set apart
 * for the index, and how words are cut out of the folded text. Tables of literal inputs fix the
 * visible results. A second group compares normalizeText with foldWhole, which normalises the
 * entire decoded text at once, and then checks against ICU's data the properties that make the two
 * agree. Conjoining jamo can merge with their neighbours, so they are kept out of that sweep and
 * have a test of their own.
 */
#include "text/normalize.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <string>
#include <vector>

#include "text/fold.h"
#include "text/unicode_text.h"

namespace kalamo::text {
namespace {

// Surrogates are not refused here, so the caller has to skip them. U+00E7 takes the two-byte
// branch: 0xE7 >> 6 is 3, giving 0xC3, and the low six bits 0x27 give 0xA7.
void appendUtf8(char32_t c, std::string& out) {  // by hand: no ICU in the test's own reckoning
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

struct FoldCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(NormalizeText, FoldsCaseAndDiacriticsAcrossScripts) {
  // In the invalid UTF-8 row the literal is split after \xff because a following "b" would be read
  // as another hex digit. The encoded surrogate ED A0 80 yields three replacement characters, one
  // per byte.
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

// The padding goes on both sides of a character, so two neighbours end up with two spaces between
// them. A space already in the text is kept as well, which is why "Deus 神爱" has two before 神.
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

// The range includes the conjoining jamo from U+1100, so both functions must also agree on text
// that composes.
TEST(NormalizeForIndex, EqualsNormalizeTextBelowTheFirstCjkBlock) {
  std::string below;
  for (char32_t c = 0x20; c < 0x2E80; ++c) appendUtf8(c, below);
  EXPECT_EQ(normalizeForIndex(below), normalizeText(below));
}

// Words come from the plain folding without CJK padding: "abc中文def" stays one word, while
// punctuation splits "3:16" into two.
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
  // Whole pieces are appended, so the division is exact: 58255 pieces make 1048590 bytes, which
  // fold to 873825.
  EXPECT_EQ(folded.size(), big.size() / 18 * 15);  // "Ação de Graças " is 18 bytes, folded 15
}

// The normaliser folds code point by code point (see text/fold.h). These tests hold that shortcut
// to the step-by-step definition and to the Unicode facts it rests on.
std::string foldWhole(const std::string& text) {
  return detail::toUtf8(detail::normalizeWhole(detail::fromUtf8(text)));
}

TEST(NormalizeText, CodePointFoldingMatchesTheWholeTextDefinition) {
  std::string everything;  // every code point of planes 0-3 and the tags/variation selectors
  // Surrogates have no valid UTF-8 form. Putting neighbouring code points in one string also
  // exposes folding that wrongly depends on the character beside it.
  for (char32_t c = 1; c < 0x40000; ++c)
    if ((c < 0xD800 || c > 0xDFFF) && !detail::isConjoiningJamo(c)) appendUtf8(c, everything);
  for (char32_t c = 0xE0000; c < 0xE01F0; ++c) appendUtf8(c, everything);
  // EXPECT_TRUE keeps a failure from printing two strings of nearly a megabyte, as EXPECT_EQ
  // would.
  EXPECT_TRUE(normalizeText(everything) == foldWhole(everything));

  const std::vector<std::string> samples = {
      "ΟΔΟΣ Σ ΣΑ ὈΔΌΣ.", "a\u0301\u0327\u0308b", "İ\u0307I\u0307", "\u00C5\u212B\u0041\u030A", "ᾼΣ̈",
      "\xff\xfe\xc3",    "\xf4\x90\x80\x80x"};
  for (const std::string& s : samples) EXPECT_EQ(normalizeText(s), foldWhole(s)) << s;
}

TEST(NormalizeText, ConjoiningJamoAreFoldedAsAWhole) {
  // In the last group an accent stands between two jamo, so 가 results only if the mark is dropped
  // before the letters are composed.
  const std::string jamo = "\u1100\u1161\u11A8 \uAC00\u11A8 \u1100\u0301\u1161";
  EXPECT_EQ(normalizeText(jamo), "각 각 가");
  EXPECT_EQ(normalizeForIndex(jamo), "각 각 가");
}

TEST(NormalizeText, UnicodeFactsBehindCodePointFolding) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  ASSERT_TRUE(U_SUCCESS(status));
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    // Canonical reordering only moves non-starters; they must all be deleted as marks.
    if (u_getCombiningClass(c) != 0) {
      ASSERT_TRUE(detail::isMark(c)) << std::hex << c;
    }
    // Compositions of two non-marks, which could join neighbouring code points, are Hangul only.
    icu::UnicodeString pair;
    if (nfc->getRawDecomposition(c, pair) && pair.countChar32() == 2) {
      const UChar32 first = pair.char32At(0);
      // The index moves by one code point, not one UTF-16 unit, because the first character may be
      // a surrogate pair.
      const UChar32 second = pair.char32At(pair.moveIndex32(0, 1));
      // A decomposition matters only if NFC would put it together again, hence the composePair
      // check. U+AC01 splits into U+AC00 and U+11A8 and composes back, so it reaches the
      // assertion.
      if (!detail::isMark(first) && !detail::isMark(second) &&
          nfc->composePair(first, second) == c) {
        ASSERT_TRUE(detail::isConjoiningJamo(second)) << std::hex << c;
      }
    }
  }
}

}  // namespace
}  // namespace kalamo::text
