// The OSIS-to-blocks converter of the SWORD importer, over the markup the Debian modules use.

#include "pack/sources/osis_markup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kalamo::pack {
namespace {

// The name is printed when a case fails. blocks is compared as a string, so it must be compact
// JSON with its keys in alphabetical order, the way nlohmann::json dumps objects by default.
struct Case {
  const char* name;
  const char* osis;
  const char* blocks;  // blocksJson of the result
};

// In the results "k" is the kind of block: p paragraph, h heading, v poetry, n note. A block with
// no emphasis or link holds its text in "t"; otherwise "s" lists spans, where "e" marks emphasis
// and "r" is book, chapter, first verse and last verse. A whole chapter has 0 for both verses, as
// in [13,24,0,0]. Neighbouring spans of the same style merge, so italic "my" and bold "shepherd"
// become one.
const Case kCases[] = {
    {"plain text keeps its words, spaces collapse", "  Thy word   is\na lamp. ",
     R"([{"k":"p","t":"Thy word is a lamp."}])"},
    {"paragraph milestones split paragraphs",
     R"(<div sID="g1" type="x-p"/>First.<div eID="g1" type="x-p"/> <div sID="g2" type="x-p"/>Second.<div eID="g2" type="x-p"/>)",
     R"([{"k":"p","t":"First."},{"k":"p","t":"Second."}])"},
    {"a title is a heading block", R"(<title type="x-s">EXPOSITION</title> Verse one.)",
     R"([{"k":"h","t":"EXPOSITION"},{"k":"p","t":"Verse one."}])"},
    {"italic and bold emphasise; small capitals do not",
     R"(The <hi type="small-caps">Lord</hi> is <hi type="italic">my</hi> <hi type="bold">shepherd</hi>.)",
     R"([{"k":"p","s":[{"t":"The Lord is "},{"e":true,"t":"my shepherd"},{"t":"."}]}])"},
    {"an OSIS reference links its passage",
     R"(See <reference osisRef="Ps.119.105">Ps 119:105</reference>, then more.)",
     R"([{"k":"p","s":[{"t":"See "},{"r":[19,119,105,105],"t":"Ps 119:105"},{"t":", then more."}]}])"},
    {"a verse range and a whole chapter",
     R"(<reference osisRef="Exod.6.16-Exod.6.20">Ex 6:16-20</reference>; <ref osisRef="1Chr.24">24</ref>)",
     R"([{"k":"p","s":[{"r":[2,6,16,20],"t":"Ex 6:16-20"},{"t":"; "},{"r":[13,24,0,0],"t":"24"}]}])"},
    {"two words of one link stay one link",
     R"(<reference osisRef="Ps.119.57">Psalms 119:57</reference>)",
     R"([{"k":"p","s":[{"r":[19,119,57,57],"t":"Psalms 119:57"}]}])"},
    {"a reference to a book we do not know stays text",
     R"(as in <reference osisRef="4Macc.1.1">4 Mac 1:1</reference>.)",
     R"([{"k":"p","t":"as in 4 Mac 1:1."}])"},
    {"a note leaves the text for a note block at the end",
     R"(In the beginning<note type="study">Or, at first.</note> God created.)",
     R"([{"k":"p","t":"In the beginning God created."},{"k":"n","t":"Or, at first."}])"},
    {"poetry keeps its lines",
     R"(<lg><l>The Lord is my shepherd;</l><l>I shall not want.</l></lg>After.)",
     R"([{"k":"v","t":"The Lord is my shepherd;\nI shall not want."},{"k":"p","t":"After."}])"},
    {"TEI line breaks of a topical dictionary start paragraphs",
     R"(<entryFree n="AARON"><def><lb/>→ Lineage of <ref osisRef="Exod.6.16">Ex 6:16</ref><lb/>→ Marriage</def></entryFree>)",
     R"([{"k":"p","s":[{"t":"→ Lineage of "},{"r":[2,6,16,16],"t":"Ex 6:16"}]},{"k":"p","t":"→ Marriage"}])"},
    {"entities and character references",
     "Tom &amp; Jerry &lt;3 &#233;t&#xE9; &bogus; &quot;q&quot;",
     R"([{"k":"p","t":"Tom & Jerry <3 été &bogus; \"q\""}])"},
    {"word tags of a Bible leave their words",
     R"(<w lemma="strong:H4210">Salmo</w> <w lemma="strong:H1732">de David</w>.)",
     R"([{"k":"p","t":"Salmo de David."}])"},
    {"bytes that are not UTF-8 become U+FFFD", "caf\xE9 ok", R"([{"k":"p","t":"caf� ok"}])"},
    {"a line break written as an entity ends nothing", "&#10;<p>&#32;</p>", "[]"},
    {"nothing but milestones gives no block",
     R"(<chapter n="23" osisID="Ps.23" sID="Ps.23"/> <div eID="gen2876" type="x-p"/>)", "[]"},
};

TEST(OsisMarkup, ConvertsTheMarkupOfTheModules) {
  for (const Case& c : kCases) {
    const MarkupText text = osisToMarkup(c.osis);
    // None of these inputs counts as a problem, not even the unknown entity, the invalid byte or
    // the unknown book: they are converted or kept as text.
    EXPECT_TRUE(text.problems.empty()) << c.name;
    EXPECT_EQ(blocksJson(text.blocks).dump(), c.blocks) << c.name;
  }
}

// Only the unknown book "Foo" is counted; the Genesis reference becomes a link, so the total is 1.
TEST(OsisMarkup, CountsReferencesLeftAsText) {
  EXPECT_EQ(
      osisToMarkup(
          R"(<reference osisRef="Foo.1.1">x</reference> <reference osisRef="Gen.1.1">y</reference>)")
          .unknownReferences,
      1);
}

TEST(OsisMarkup, ReportsMarkupThatIsNotWellFormed) {
  // Broken markup is reported, yet the text read so far is kept. An unfinished tag at the end is
  // dropped. In the last case "</p>" closes the paragraph while hi is still open, so hi is
  // reported and "after" is not in the first block.
  const struct {
    const char* osis;
    const char* problem;
    const char* kept;
  } cases[] = {
      {"Cut <hi type=\"italic\">here", "<hi> sem fechamento", "Cut here"},
      {"Stray </hi> close", "</hi> sem abertura", "Stray close"},
      {"Cut in a tag <refer", "marcação cortada: '<' sem '>'", "Cut in a tag"},
      {"<p>Open <hi>inner</p> after", "<hi> sem fechamento", "Open inner"},
  };
  for (const auto& c : cases) {
    const MarkupText text = osisToMarkup(c.osis);
    // front() on an empty vector is undefined, so both lists are asserted to be non-empty before
    // they are read.
    ASSERT_FALSE(text.problems.empty()) << c.osis;
    EXPECT_EQ(text.problems.front(), c.problem) << c.osis;
    ASSERT_FALSE(text.blocks.empty()) << c.osis;
    EXPECT_EQ(text.blocks.front().text(), c.kept) << c.osis;
  }
}

TEST(OsisMarkup, ReadsReferenceTargets) {
  // One verse is stored as a range that starts and ends on it, and a chapter alone has verses 0 to
  // 0. A work prefix before ":" is dropped, though in "Scofield:Heb 1:4" the second colon
  // separates chapter and verse. From a list only the first passage is kept. Lower-case "mt" is
  // accepted, while chapter 0, an unknown book and empty text give no link.
  const struct {
    const char* ref;
    std::optional<PassageLink> link;
  } cases[] = {
      {"Ps.119.105", PassageLink{19, 119, 105, 105}},
      {"Ps.119.105-Ps.119.112", PassageLink{19, 119, 105, 112}},
      {"Ps.1.1-3", PassageLink{19, 1, 1, 3}},
      {"Rom.8", PassageLink{45, 8, 0, 0}},
      {"Bible:John.3.16", PassageLink{43, 3, 16, 16}},
      {"John.3.16 John.3.17", PassageLink{43, 3, 16, 16}},
      {"Scofield:Heb 1:4", PassageLink{58, 1, 4, 4}},
      {"mt 5:3", PassageLink{40, 5, 3, 3}},
      {"Foo.1.1", std::nullopt},
      {"Ps.0.1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseOsisRef(c.ref), c.link) << c.ref;
}

}  // namespace
}  // namespace kalamo::pack
