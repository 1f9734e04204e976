/*
 * Checks the search excerpts shown to a reader. makeSnippet and makeQuotedSnippet find the query's
 * words in a text, wrap each hit in the control characters \x02 and \x03, and put an ellipsis
 * where the text was cut; splitSnippet turns such a string into segments flagged as hit or not.
 * The highlighting tests compare the marked string with its markers drawn as brackets, and the
 * last test runs an excerpt through the splitter.
 */
#include "text/snippet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalamo::text {
namespace {

// Markers drawn as brackets so that expectations read like the highlighted text.
std::string bracketed(const std::string& snippet) {
  // The sample texts must not contain square brackets themselves, or a marker could not be told
  // from the text.
  std::string out;
  // Going byte by byte works for UTF-8, because the bytes of a multi-byte character are all 0x80
  // or above and cannot equal a marker.
  for (char c : snippet) out += c == '\x02' ? '[' : c == '\x03' ? ']' : c;
  return out;
}

struct SnippetCase {
  const char* name;
  std::string text;
  std::string query;
  // Context kept before the first hit; the window ends twice this far after the hit's start.
  int radius;
  std::string expected;  // markers as [ and ]
};

void expectSnippets(const std::vector<SnippetCase>& cases) {
  for (const SnippetCase& c : cases) {
    // Names the row in a failure message, as all rows share the one assertion below.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bracketed(makeSnippet(c.text, c.query, c.radius)), c.expected);
  }
}

// Matching ignores case and accents, but the output keeps the original spelling, so each hit has
// to be mapped back to the source text, combining marks included. Only the last query word may
// match as a prefix: "amor pac" marks part of "paciente", "pac amor" does not. Markers already in
// the text are dropped, since they would look like hits. The literal "a\x02" is split from "b"
// because a hex escape would swallow the b as another digit.
TEST(MakeSnippet, MarksHitsAsTheReaderWroteThem) {
  expectSnippets({
      {"word, any case", "No princípio era o Verbo", "verbo", 70, "No princípio era o [Verbo]"},
      {"precomposed letter maps back to itself", "pão e peixe", "pao", 70, "[pão] e peixe"},
      {"accented query on plain text", "coracao", "Coração", 70, "[coracao]"},
      {"combining marks join the hit", "Corac\u0327a\u0303o bom", "coracao", 70,
       "[Corac\u0327a\u0303o] bom"},
      {"marks after the last letter", "a\u0301gua\u0301 viva", "agua", 70,
       "[a\u0301gua\u0301] viva"},
      {"pointed Hebrew", "בְּרֵאשִׁית בָּרָא", "בראשית", 70, "[בְּרֵאשִׁית] בָּרָא"},
      {"polytonic Greek", "ὁ λόγος ἦν", "λογος", 70, "ὁ [λόγος] ἦν"},
      {"Turkish dotted capital", "İsa geldi", "isa", 70, "[İsa] geldi"},
      {"not inside a word", "desamor e amor", "amor", 70, "desamor e [amor]"},
      {"last token matches as a prefix", "O amor é paciente", "amor pac", 70,
       "O [amor] é [pac]iente"},
      {"earlier tokens are whole words", "O amor é paciente", "pac amor", 70,
       "O [amor] é paciente"},
      {"every occurrence", "amor, amor e amor", "amor", 70, "[amor], [amor] e [amor]"},
      {"CJK across whitespace", "神 爱\n世人", "神爱世人", 70, "[神 爱\n世人]"},
      {"CJK inside a longer run", "上帝爱世人", "爱世", 70, "上帝[爱世]人"},
      {"touching hits drawn as one", "神爱世人", "神 爱", 70, "[神爱]世人"},
      {"overlapping hits merged", "神爱世人", "神爱 爱世", 70, "[神爱世]人"},
      {"repeated words, CJK among them", "amor 神爱 amor", "amor amor 神爱 amor", 70,
       "[amor] [神爱] [amor]"},
      {"marker characters in the text are dropped",
       "a\x02"
       "b amor\x03",
       "amor", 70, "ab [amor]"},
      {"invalid UTF-8 becomes U+FFFD", "\xff amor", "amor", 70, "\uFFFD [amor]"},
  });
}

// The window runs from the first hit's start minus the radius to that start plus twice the radius,
// limited to the text. With radius 20 and a hit at 10 it covers 0 to 50. Lengths count UTF-16
// units: in the emoji row the end, 6, falls inside a pair and moves back to 5. Without a hit, the
// first 2 x radius units are kept.
TEST(MakeSnippet, CutsAWindowAroundTheFirstHit) {
  const std::string x100(100, 'x');
  const std::string x150(150, 'x');
  // With radius 70 the window starts at 130 and would end at 340, past the 300 characters, so only
  // the front gets an ellipsis.
  std::string verse(300, '.');  // first hit at 200
  verse.replace(200, 4, "amor");
  // The group of three hits does not attract the window; the single earlier hit decides.
  std::string twoClusters(300, '.');  // one hit at 10, three at 250
  twoClusters.replace(10, 4, "amor");
  for (int at : {250, 260, 270}) twoClusters.replace(at, 4, "amor");
  expectSnippets({
      {"no hit, short text is whole", x100, "amor", 70, x100},
      {"no hit, long text is cut", x150, "amor", 70, std::string(140, 'x') + "…"},
      {"no token: first 2 x radius, no ellipsis", x150, "?!", 70, std::string(140, 'x')},
      {"no token, short text", "Jesus chorou", "...", 70, "Jesus chorou"},
      {"window from start - radius to the end of the text", verse, "amor", 70,
       "…" + verse.substr(130, 70) + "[amor]" + verse.substr(204)},
      {"anchored on the earliest hit", twoClusters, "amor", 20,
       twoClusters.substr(0, 10) + "[amor]" + twoClusters.substr(14, 36) + "…"},
      {"hit clipped at the window end", "amor amorzinho", "amor", 3, "[amor] [a]…"},
      {"window does not split a surrogate pair", "amor \U0001F600\U0001F600", "amor", 3,
       "[amor] …"},
      {"radius zero", "abc amor def", "amor", 0, "……"},
      {"negative radius counts as zero", "abc amor def", "amor", -5, "……"},
  });
}

// A phrase is marked as one stretch, spaces and punctuation included. In the first row the earlier
// "Deus" stays plain because the rest of the phrase does not follow it. A closed quote matches
// whole words only, while an open one still treats its last word as a prefix.
TEST(MakeQuotedSnippet, HighlightsAQuotedPhraseOnlyWhereItsWordsStandTogether) {
  struct Case {
    const char* name;
    std::string text;
    std::string query;
    std::string expected;  // markers as [ and ]
  };
  const std::vector<Case> cases = {
      {"one stretch over the words between",
       "Aquele que não ama não conhece a Deus; porque Deus é amor.", R"("Deus é amor")",
       "Aquele que não ama não conhece a Deus; porque [Deus é amor]."},
      {"no prefix inside quotes", "os amorreus que Deus expulsou", R"("amor")",
       "os amorreus que Deus expulsou"},
      {"punctuation between the words", "Deus, é amor", R"("deus e amor")", "[Deus, é amor]"},
      {"the words out of order", "amor é Deus", R"("Deus é amor")", "amor é Deus"},
      {"open quote: the last word a prefix", "Deus é amoroso", R"("deus e amo)",
       "[Deus é amo]roso"},
      {"outside words keep their rules", "Deus é amor e o mundo", R"("é amor" mun)",
       "Deus [é amor] e o [mun]do"},
      {"CJK inside a phrase", "神爱 世人", R"("神爱世")", "[神爱 世]人"},
      {"no quotes: as makeSnippet", "os amorreus", "Deus é amor", "os [amor]reus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bracketed(makeQuotedSnippet(c.text, c.query, 70)), c.expected);
  }
}

TEST(MakeQuotedSnippet, WholeWordsAreHighlightedOnlyWhereTheyStandWhole) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"os amorreus e o amor", "os amorreus e o [amor]"},
      {"o Amor de Deus", "o [Amor] de Deus"},
      {"amorosamente", "amorosamente"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // The final false turns off prefix matching for the last word; with the default, "amorreus"
    // would have its first four letters marked.
    EXPECT_EQ(bracketed(makeQuotedSnippet(text, "amor", 70, false)), expected);
  }
}

TEST(MakeSnippet, HandlesAMegabyteOfText) {
  std::string text(1 << 20, 'a');
  text += " amor";
  const std::string snippet = makeSnippet(text, "amor", 10);
  // The hit starts at 1048577, after 1048576 letters and a space. Ten units back leaves nine
  // letters and the space.
  EXPECT_EQ(bracketed(snippet), "…aaaaaaaaa [amor]");
}

// Markers switch a flag and do not nest, so doubled ones change nothing, a stray end marker has no
// effect, and an unclosed start marks everything to the end. Empty segments are dropped, but the
// plain pieces on either side of an empty hit are not joined: "x" and "y" stay separate.
TEST(SplitSnippet, GivesNonEmptySegmentsWithHitFlags) {
  struct Case {
    std::string snippet;
    std::vector<SnippetSegment> expected;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"plain", {{"plain", false}}},
      {"\x02hit\x03", {{"hit", true}}},
      {"…o \x02"
       "amor\x03 é \x02paciente\x03…",
       {{"…o ", false}, {"amor", true}, {" é ", false}, {"paciente", true}, {"…", false}}},
      {"x\x02\x03y", {{"x", false}, {"y", false}}},
      {"\x02\x02"
       "a\x03\x03"
       "b",
       {{"a", true}, {"b", false}}},
      {"\x03"
       "a\x02"
       "b",
       {{"a", false}, {"b", true}}},
      {"神\x02爱\x03", {{"神", false}, {"爱", true}}},
  };
  for (const Case& c : cases) {
    // Drawn with brackets because raw control characters would be unreadable in the failure
    // output.
    SCOPED_TRACE(bracketed(c.snippet));
    EXPECT_EQ(splitSnippet(c.snippet), c.expected);
  }
}

// The text has 39 characters and the window reaches past both ends, so there is no ellipsis and
// the segments joined together give back the whole sentence.
TEST(SplitSnippet, RoundTripsMakeSnippet) {
  const std::string snippet =
      makeSnippet("Porque Deus amou o mundo de tal maneira", "deus mundo", 70);
  const std::vector<SnippetSegment> expected = {{"Porque ", false},
                                                {"Deus", true},
                                                {" amou o ", false},
                                                {"mundo", true},
                                                {" de tal maneira", false}};
  EXPECT_EQ(splitSnippet(snippet), expected);
}

}  // namespace
}  // namespace kalamo::text
