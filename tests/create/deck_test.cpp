// A passage turned into slides: the grouping of verses into 320-character slides, long verses cut
// at sentences, the outline and the notes as bullet slides, and the deck's file name.

#include "create/deck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "create/card_file_name.h"
#include "create/deck_file_name.h"
#include "create/outline_points.h"
#include "create/text_chunks.h"
#include "text/utf16.h"

namespace kalamo::create {
namespace {

using nlohmann::json;

// A passage of Romanos 8 in the main version "ara" (with a parallel that must be ignored).
json passage(const std::vector<std::string>& verses, const std::vector<std::string>& notes = {}) {
  // Verses are numbered from 1 by position. An empty string becomes a null text, while a string of
  // spaces stays text, so tests can cover both kinds of missing verse. The kjv text is x
  // throughout, which makes a wrong choice of column visible.
  json rows = json::array();
  int n = 0;
  for (const std::string& v : verses)
    rows.push_back({{"verse", ++n},
                    {"texts", {{"ara", v.empty() ? json(nullptr) : json(v)}, {"kjv", "x"}}},
                    {"noteCount", 0}});
  // All notes share the id n, so what the deck shows must come from their bodies.
  json noteList = json::array();
  for (const std::string& body : notes) noteList.push_back({{"id", "n"}, {"body", body}});
  // The parallel column stands first on purpose of the check: the main one has to be found by its
  // role, not its position.
  return {{"title", "Romanos 8"},
          {"bookName", "Romanos"},
          {"chapter", 8},
          {"columns",
           {{{"id", "kjv"}, {"role", "parallel"}, {"label", "KJV"}, {"name", "King James"}},
            {{"id", "ara"},
             {"role", "main"},
             {"label", "ARA"},
             {"name", "Almeida Revista e Atualizada"}}}},
          {"rows", rows},
          {"notes", noteList}};
}

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// One line per slide: "kind|title-or-reference|count" for a compact comparison.
std::vector<std::string> shape(const Deck& deck) {
  // The last field is a subtitle, a version or a number of points, depending on the kind. The
  // slide text is left out, so tests that care about the words read the slides themselves.
  std::vector<std::string> out;
  for (const Slide& s : deck.slides) {
    switch (s.kind) {
      case SlideKind::title:
        out.push_back("title|" + s.title + "|" + s.subtitle);
        break;
      case SlideKind::closing:
        out.push_back("closing|" + s.title + "|" + s.subtitle);
        break;
      case SlideKind::text:
        out.push_back("text|" + s.reference + "|" + s.version);
        break;
      case SlideKind::points:
        out.push_back("points|" + s.title + "|" + std::to_string(s.points.size()));
        break;
    }
  }
  return out;
}

// The cover and the closing carry the same title and subtitle, taken from the passage title and
// the name of the main column.
const std::string kCover = "title|Romanos 8|Almeida Revista e Atualizada";
const std::string kClosing = "closing|Romanos 8|Almeida Revista e Atualizada";

TEST(BuildDeck, GroupsVersesIntoSlidesOfAtMost320Characters) {
  // Sized to meet the limit exactly: 99 + 1 = 100 and 218 + 1 = 219, which joined by one space
  // make 320.
  const std::string v100 = repeat("a", 99) + ".";
  const std::string v219 = repeat("b", 218) + ".";
  // Each sentence takes 21 characters with its space. Fifteen of them fit 320 (314 once trimmed)
  // and a sixteenth does not, so 35 sentences make slides of 15, 15 and 5: the three slides of
  // verse 2 below.
  const std::string v700 = repeat("Frase curta e firme. ", 35);  // 735 characters, sentences
  struct Case {
    const char* name;
    std::vector<std::string> verses;
    std::vector<std::string> slides;
  };
  // A reference runs from the first to the last verse that has text, so verses 1 and 4 with blanks
  // between them read 1–4. Adding c to the full slide would need 322 characters, the joining space
  // included.
  const std::vector<Case> cases = {
      {"four short verses share one slide",
       {"Um.", "Dois.", "Três.", "Quatro."},
       {kCover, "text|Romanos 8:1\u20134|ARA", kClosing}},
      {"a single verse keeps a single reference",
       {"Só um."},
       {kCover, "text|Romanos 8:1|ARA", kClosing}},
      {"exactly 320 joined (100 + 1 + 219) stays together",
       {v100, v219},
       {kCover, "text|Romanos 8:1\u20132|ARA", kClosing}},
      {"one more character opens a new slide",
       {v100, v219, "c"},
       {kCover, "text|Romanos 8:1\u20132|ARA", "text|Romanos 8:3|ARA", kClosing}},
      {"empty and blank verses are skipped, even between a group",
       {"Um.", "", "   ", "Quatro."},
       {kCover, "text|Romanos 8:1\u20134|ARA", kClosing}},
      {"a long verse closes the group and becomes chunks with its own reference",
       {"Antes.", v700, "Depois."},
       {kCover, "text|Romanos 8:1|ARA", "text|Romanos 8:2|ARA", "text|Romanos 8:2|ARA",
        "text|Romanos 8:2|ARA", "text|Romanos 8:3|ARA", kClosing}},
      {"no verse text at all still gives a cover and a closing", {"", ""}, {kCover, kClosing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Deck deck = buildDeck(passage(c.verses), {});
    EXPECT_EQ(shape(deck), c.slides);
    for (const Slide& s : deck.slides) {
      if (s.kind == SlideKind::text) {
        // Checked on each text slide, since shape does not show the length.
        EXPECT_LE(text::utf16Length(s.text), kSlideTextLimit);
      }
    }
  }
}

TEST(BuildDeck, JoinsGroupedVersesWithOneSpaceAndTrimsThem) {
  // Each verse is trimmed before joining, line breaks included, so the one space between them is
  // the joiner's own.
  const Deck deck = buildDeck(passage({"  Um.  ", "Dois.\n"}), {});
  ASSERT_EQ(deck.slides.size(), 3u);
  EXPECT_EQ(deck.slides[1].text, "Um. Dois.");
  EXPECT_EQ(deck.title, "Romanos 8");
}

TEST(BuildDeck, CountsCharactersAsTheScreenDoesNotAsBytes) {
  // 159 characters but 317 bytes each: two of them fit one slide.
  const std::string accented = repeat("\u00e3", 158) + ".";
  // Joined they are 159 + 1 + 159 = 319 characters, just under the limit, but 635 bytes, so
  // counting bytes would split them.
  const Deck deck = buildDeck(passage({accented, accented}), {});
  EXPECT_EQ(shape(deck),
            (std::vector<std::string>{kCover, "text|Romanos 8:1\u20132|ARA", kClosing}));
}

TEST(BuildDeck, NotesBecomeBulletSlidesOfSixThatNeverOverflow) {
  // These notes have a title line and no points, so each becomes one bullet on the shared
  // Anotações slides: six on the first and one on the next.
  std::vector<std::string> seven;
  for (int i = 1; i <= 7; ++i) seven.push_back("## Nota " + std::to_string(i));
  // Eight points under a title split into six and two.
  std::string sermon = "# Sermão de domingo\n";
  for (int i = 1; i <= 8; ++i) sermon += "- Ponto " + std::to_string(i) + "\n";
  // Three points of 200 characters: two fit the slide's 480, the third goes on.
  const std::string wordy =
      "1. " + repeat("a", 199) + "\n2. " + repeat("b", 199) + "\n3. " + repeat("c", 199) + "\n";
  struct Case {
    const char* name;
    std::vector<std::string> notes;
    bool include;
    std::vector<std::string> tail;
  };
  // One-line notes are gathered ahead of the titled ones: in the sermon case Uma linha comes
  // second in the list but its slide comes first. The Enorme point is 639 characters once trimmed,
  // over the 480 of a slide, so it is cut in two pieces that cannot share one slide.
  const std::vector<Case> cases = {
      {"seven notes: six, then one under (cont.)",
       seven,
       true,
       {"points|Anotações|6", "points|Anotações (cont.)|1", kClosing}},
      {"notes left out when not included", seven, false, {kClosing}},
      {"blank notes and bare marks are dropped", {"", "   \n", "###"}, true, {kClosing}},
      {"a sermon record keeps every point, under its title",
       {sermon, "Uma linha"},
       true,
       {"points|Anotações|1", "points|Sermão de domingo|6", "points|Sermão de domingo (cont.)|2",
        kClosing}},
      {"long points fill a slide by length",
       {"Longa\n" + wordy},
       true,
       {"points|Longa|2", "points|Longa (cont.)|1", kClosing}},
      {"a point longer than a slide goes in pieces",
       {"Enorme\n- " + repeat("palavra ", 80)},
       true,
       {"points|Enorme|1", "points|Enorme (cont.)|1", kClosing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeckOptions options;
    options.includeNotes = c.include;
    const std::vector<std::string> got = shape(buildDeck(passage({"Um."}, c.notes), options));
    // Skips the cover and the one text slide that the verse gives, leaving what the notes added
    // and the closing.
    const std::vector<std::string> tail(got.begin() + 2, got.end());
    EXPECT_EQ(tail, c.tail);
  }
}

TEST(BuildDeck, ANoteReadsAsItsTitleAndPointsWithLinksAsLabels) {
  // A link shows its label, or its target when the label is absent or empty: Rm 8.1, Fé and alvo.
  // In the first note the leading blank line is skipped and the heading becomes the title. The
  // second note has a single line, so it goes to Anotações, ahead of the first.
  const Deck deck = buildDeck(
      passage({"Um."}, {"\n# Graça em [[Romanos 8:1|Rm 8.1]] e [[Fé]]  \n\n* resto\n2) [[Fé]] viva",
                        "[[alvo|]] sem rótulo"}),
      {});
  // Cover, verse, Anotações, the titled note and the closing; fatal because the checks below index
  // into them.
  ASSERT_EQ(deck.slides.size(), 5u);
  EXPECT_EQ(deck.slides[2].title, "Anotações");
  EXPECT_EQ(deck.slides[2].points, (std::vector<std::string>{"alvo sem rótulo"}));
  EXPECT_EQ(deck.slides[3].title, "Graça em Rm 8.1 e Fé");
  EXPECT_EQ(deck.slides[3].points, (std::vector<std::string>{"resto", "Fé viva"}));
}

TEST(BuildDeck, OutlineSlidesComeBeforeNotesAndBlankOutlinesAddNothing) {
  DeckOptions options;
  options.outline = "# Introdução\n- Paulo escreve a Roma.\n";
  const std::vector<std::string> got = shape(buildDeck(passage({"Um."}, {"Nota"}), options));
  EXPECT_EQ(got, (std::vector<std::string>{kCover, "text|Romanos 8:1|ARA", "points|Introdução|1",
                                           "points|Anotações|1", kClosing}));
  // An outline of nothing but white space leaves the cover, the verse and the closing.
  options.outline = " \n\t\n";
  EXPECT_EQ(buildDeck(passage({"Um."}), options).slides.size(), 3u);
}

TEST(BuildDeck, MissingOrMistypedFieldsReadAsEmpty) {
  // Covers a null passage, one with no fields, one with fields of the wrong type and a row whose
  // texts is a number. Each must still give a cover and a closing without throwing.
  for (const json& odd : {json(nullptr), json::object(), json{{"rows", 5}, {"columns", "x"}},
                          json{{"rows", {{{"verse", "2"}, {"texts", 3}}}}}}) {
    SCOPED_TRACE(odd.dump());
    const Deck deck = buildDeck(odd, {});
    ASSERT_EQ(deck.slides.size(), 2u);
    EXPECT_EQ(deck.slides.front().kind, SlideKind::title);
    EXPECT_EQ(deck.slides.back().kind, SlideKind::closing);
  }
}

TEST(BuildDeck, FirstColumnIsMainWhenNoneIsMarked) {
  // With no main role left, the first column supplies all three: the cover's subtitle, the verse
  // text and the version label.
  json p = passage({"Um."});
  for (json& c : p["columns"]) c["role"] = "parallel";
  const Deck deck = buildDeck(p, {});
  EXPECT_EQ(deck.slides[0].subtitle, "King James");
  EXPECT_EQ(deck.slides[1].text, "x");
  EXPECT_EQ(deck.slides[1].version, "KJV");
}

TEST(BuildDeck, JsonNamesEachKindsFields) {
  DeckOptions options;
  options.outline = "- Um ponto.";
  // The deck converts to JSON on assignment. The objects are compared whole, so a field belonging
  // to another kind of slide would fail the test, even an empty one.
  const json out = buildDeck(passage({"Um."}), options);
  EXPECT_EQ(out["slides"][0], (json{{"kind", "title"},
                                    {"title", "Romanos 8"},
                                    {"subtitle", "Almeida Revista e Atualizada"}}));
  EXPECT_EQ(
      out["slides"][1],
      (json{{"kind", "text"}, {"reference", "Romanos 8:1"}, {"text", "Um."}, {"version", "ARA"}}));
  EXPECT_EQ(out["slides"][2],
            (json{{"kind", "points"}, {"title", "Esboço"}, {"points", {"Um ponto."}}}));
  EXPECT_EQ(out["slides"][3]["kind"], "closing");
}

TEST(TextChunks, SplitsSentencesAfterMarksClosersAndSpaces) {
  struct Case {
    std::string text;
    std::vector<std::string> sentences;
  };
  // A colon ends a sentence too, and a run such as ?! counts as one ending. Closing quotes and
  // brackets and the following space stay with the sentence before them, so joining the pieces
  // gives back the input.
  const std::vector<Case> cases = {
      {"Um. Dois! Três", {"Um. ", "Dois! ", "Três"}},
      {"Disse: \u201cVem!\u201d E foi.", {"Disse: ", "\u201cVem!\u201d ", "E foi."}},
      {"Quê?! (Sim.) Fim", {"Quê?! ", "(Sim.) ", "Fim"}},
      {"Sem marca alguma", {"Sem marca alguma"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(splitSentences(c.text), c.sentences);
  }
}

TEST(TextChunks, PacksSentencesThenWordsThenCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t limit;
    std::vector<std::string> chunks;
  };
  // Chunks are filled up to the limit itself: quatro cinco and quatro. Sim. are both exactly 12.
  // The musical sign counts as two units, so with a limit of 2 it cannot join the a before it and
  // fills a chunk alone.
  const std::vector<Case> cases = {
      {"within the limit: one trimmed chunk", "  Curto.  ", 20, {"Curto."}},
      {"sentences packed greedily", "Aaa bb. Cc dd. Ee ff.", 15, {"Aaa bb. Cc dd.", "Ee ff."}},
      {"a sentence over the limit is cut at spaces",
       "um dois tres quatro cinco seis.",
       12,
       {"um dois tres", "quatro cinco", "seis."}},
      {"the words after a cut sentence take in the next sentence",
       "um dois tres quatro. Sim.",
       12,
       {"um dois tres", "quatro. Sim."}},
      {"a word longer than the limit is cut by characters",
       "abcdefghij",
       4,
       {"abcd", "efgh", "ij"}},
      {"a surrogate pair is never split", "a\U0001D11Ebc", 2, {"a", "\U0001D11E", "bc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> got = splitIntoChunks(c.text, c.limit);
    EXPECT_EQ(got, c.chunks);
    for (const std::string& chunk : got) EXPECT_LE(text::utf16Length(chunk), c.limit);
  }
}

TEST(TextChunks, NineHundredCharacterVerseWithoutPunctuationStaysWithinTheLimit) {
  // There is no sentence end to cut at, so the cuts fall on spaces. Forty words take 319
  // characters, which gives chunks of 40 words, 40 words, and 32 words plus fim.
  const std::string verse = repeat("palavra ", 112) + "fim";  // 899 characters, one sentence
  const std::vector<std::string> chunks = splitIntoChunks(verse, kSlideTextLimit);
  ASSERT_EQ(chunks.size(), 3u);
  std::string joined;
  for (const std::string& c : chunks) {
    EXPECT_LE(text::utf16Length(c), kSlideTextLimit);
    joined += (joined.empty() ? "" : " ") + c;
  }
  // Joining with single spaces restores the verse, so the cuts drop no word and lose just the
  // space at each cut.
  EXPECT_EQ(joined, verse);
}

TEST(OutlineSections, ReadsHeadingsAndPointsFromMixedMarkers) {
  // The same marker can open a heading or a point: the numbered line ending in a colon becomes a
  // title, without the colon, and the one ending in a full stop becomes its point. A short
  // unmarked line is a heading, while the long unmarked line at the end is a point.
  const std::string outline =
      "Introdução\n"
      "- Paulo escreve aos romanos.\n"
      "* **Contexto** da carta, com `grego`.\n"
      "\n"
      "1. A graça nos alcança:\n"
      "1. A graça nos alcança.\n"
      "• Ponto com marcador redondo.\n"
      "– Ponto com travessão.\n"
      "a) Ponto com letra.\n"
      "## Aplicação\n"
      "2) Viver pelo Espírito.\n"
      "Seção sem pontos\n"
      "### Conclusão!\n"
      "Uma frase solta e longa que passa de sessenta caracteres sem marcador algum\n";
  const std::vector<OutlineSection> got = outlineSections(outline);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].title, "Introdução");
  // The bold and code marks are removed from the point, and their words stay.
  EXPECT_EQ(got[0].points, (std::vector<std::string>{"Paulo escreve aos romanos.",
                                                     "Contexto da carta, com grego."}));
  EXPECT_EQ(got[1].title, "A graça nos alcança");
  EXPECT_EQ(got[1].points,
            (std::vector<std::string>{"A graça nos alcança.", "Ponto com marcador redondo.",
                                      "Ponto com travessão.", "Ponto com letra."}));
  EXPECT_EQ(got[2].title, "Aplicação");
  EXPECT_EQ(got[2].points, (std::vector<std::string>{"Viver pelo Espírito."}));
  // "Seção sem pontos" had none and is dropped; "# ...!" is a heading whatever its ending.
  EXPECT_EQ(got[3].title, "Conclusão!");
  EXPECT_EQ(got[3].points.size(), 1u);
}

TEST(OutlineSections, PointsBeforeAnyHeadingOpenEsboco) {
  // Points with no heading above them are kept under a default title instead of being dropped.
  const std::vector<OutlineSection> got = outlineSections("- Primeiro.\n- Segundo.");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].title, "Esboço");
  EXPECT_EQ(got[0].points.size(), 2u);
}

TEST(OutlineSections, FortyLinesGiveSlidesOfAtMostSix) {
  std::string outline;
  for (int i = 0; i < 40; ++i)
    outline += (i % 10 == 0 ? "# Parte " + std::to_string(i / 10 + 1)
                            : (i % 2 ? "- " : "1. ") + std::string("Ponto número ") +
                                  std::to_string(i) + ".") +
               "\n";
  DeckOptions options;
  options.outline = outline;
  const Deck deck = buildDeck(passage({"Um."}), options);
  int points = 0;
  for (const Slide& s : deck.slides) {
    if (s.kind != SlideKind::points) continue;
    // A continuation slide with no points would pass the total below, so the lower bound is
    // checked on its own.
    EXPECT_GE(s.points.size(), 1u);
    EXPECT_LE(s.points.size(), kPointsPerSlide);
    points += static_cast<int>(s.points.size());
  }
  EXPECT_EQ(points, 36);
  // Slide 0 is the cover, 1 the verse and 2 the first six points of Parte 1, so slide 3 holds the
  // other three of its nine.
  EXPECT_EQ(shape(deck)[3], "points|Parte 1 (cont.)|3");
}

TEST(DeckFileName, ReplacesAndDropsWhatFileSystemsRefuse) {
  // A colon becomes a comma, an en dash a hyphen and a line break a space, while the other refused
  // characters simply go. A title that leaves no usable name, such as two dots, falls back to
  // Apresentação.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Romanos 8:1\u20134", "Romanos 8,1-4.pptx"},
      {"Salmos 119", "Salmos 119.pptx"},
      {"a\\b/c*d?e\"f<g>h|i:j", "abcdefghi,j.pptx"},
      {"Linha\nquebrada", "Linha quebrada.pptx"},
      {"", "Apresentação.pptx"},
      {"/?*", "Apresentação.pptx"},
      {"..", "Apresentação.pptx"},
  };
  for (const auto& [title, name] : cases) {
    SCOPED_TRACE(title);
    EXPECT_EQ(deckFileName(title), name);
  }
}

TEST(CardFileName, JoinsTheReferenceAndTheVersionAsOneSlug) {
  // Latin accents are removed and letters lowered, and a run of spaces or punctuation becomes one
  // hyphen. Greek letters are kept, in lower case. A missing label adds no trailing hyphen, an
  // empty reference leaves the label alone, and when neither has a letter or digit the name falls
  // back to versiculo.
  const struct {
    std::string reference;
    std::optional<std::string> label;
    std::string name;
  } cases[] = {
      {"João 3:16", "ARA", "kalamo-joao-3-16-ara.png"},
      {"1 Coríntios 13:4–7", "NVI", "kalamo-1-corintios-13-4-7-nvi.png"},
      {"Gênesis 1:1", std::nullopt, "kalamo-genesis-1-1.png"},
      {"  ", "—", "kalamo-versiculo.png"},
      {"Salmos 23", "Bíblia Livre", "kalamo-salmos-23-biblia-livre.png"},
      {"", "WEB", "kalamo-web.png"},
      {"ΨΑΛΜΟΙ 23", "LXX", "kalamo-ψαλμοι-23-lxx.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(cardFileName(c.reference, c.label), c.name);
  }
}

}  // namespace
}  // namespace kalamo::create
