// Readers of the lexicon sources (STEPBible TAGNT, TBESH and morphology tables, the OSHB
// Hebrew lexicon and morphology key, Strong's Greek) and the Hebrew lemma numbers, on small
// inline fixtures.

#include <gtest/gtest.h>

#include "pack/expect_message.h"
#include "pack/sources/hebrew_lemma.h"
#include "pack/sources/lexicon_build.h"
#include "pack/sources/oshb_lexicon.h"
#include "pack/sources/oshm_codes.h"
#include "pack/sources/source_error.h"
#include "pack/sources/stepbible_tables.h"
#include "pack/sources/strongs_greek.h"
#include "pack/sources/tagnt_source.h"

namespace kalamo::pack {

// Compares all ten fields, so EXPECT_EQ on whole vectors fails on any difference in content or
// order. It and PrintTo stand outside the unnamed namespace because std::vector and GoogleTest
// find them by argument-dependent lookup, which would not look in there.
bool operator==(const LexiconWord& a, const LexiconWord& b) {
  // Both ties must list the fields in the same order. A field added to LexiconWord but not here
  // would differ without failing a test.
  return std::tie(a.book, a.chapter, a.verse, a.position, a.text, a.translit, a.gloss, a.strong,
                  a.parts, a.morph) == std::tie(b.book, b.chapter, b.verse, b.position, b.text,
                                                b.translit, b.gloss, b.strong, b.parts, b.morph);
}
// GoogleTest calls this by name when an expectation fails. The first expected Romans word prints
// as "45 9:11.1 μήπω (mēpō) not yet G3380 [] ADV"; empty brackets mean a word with a single Strong
// number.
void PrintTo(const LexiconWord& w, std::ostream* os) {
  *os << w.book << " " << w.chapter << ":" << w.verse << "." << w.position << " " << w.text << " ("
      << w.translit << ") " << w.gloss << " " << w.strong << " [" << w.parts << "] " << w.morph;
}

namespace {

using testing::expectMessage;

// One TAGNT row; `extra` holds the columns after the dictionary form.
std::string row(const std::string& ref, const std::string& word, const std::string& gloss,
                const std::string& strong, const std::string& dictionary) {
  // Seven fixed columns follow the five given ones, so the row is well past the minimum of five.
  // The closing newline lets rows be joined with + and keeps the line count of the error tests
  // right.
  return ref + "\t" + word + "\t" + gloss + "\t" + strong + "\t" + dictionary +
         "\tNA28+TR\t\t\tx\tx\t#01\tG0000\n";
}

// The rows stand out of canonical order on purpose (Romans, Matthew 2, Matthew 1, Acts), so the
// test also covers sorting by book, chapter and verse.
TEST(TagntSource, WordsInStandardVersesAndEditionOrder) {
  // Romans 9:12's first words are the end of the standard 9:11 and come interleaved in the file;
  // "{…}" names another tradition's place and changes nothing; the paragraph sign "¶" is dropped.
  const std::string text =
      "# comment line\n" +
      row("Rom.9.11#01=NKO", "μήπω (mēpō)", "not yet", "G3380=ADV", "μήπω=not yet") +
      row("Rom.9.12[9.11]#01=NKO", "οὐκ (ouk)", "not", "G3756=PRT-N", "οὐ=not") +
      row("Rom.9.11#02=NKO", "γὰρ¶ (gar)", "for", "G1063=CONJ", "γάρ=for") +
      row("Rom.9.12#02=NKO", "ἐρρέθη (errethē)", "it was said", "G4483=V-API-3S", "ῥέω=to say") +
      row("Rom.16.25{14.24}#01=NKO", "Τῷ (Tō)", "To the [One]", "G3588=T-DSM", "ὁ=the") +
      row("Mat.2.8#19=NKO", "κἀγὼ (kagō)", "I myself also", "G1473=P-1NS + G2532=CONJ",
          "κἀγώ=and I") +
      row("Mat.1.1#03=NKO", "Ἰησοῦ (Iēsou)", "of Jesus", "G2424G=N-GSM-P", "Ἰησοῦς=Jesus") +
      row("Act.24.12#12=N(k)O", "ἐπίστασιν (epistasin)", "obstruction", "G20447=N-ASF",
          "ἐπίστασις=stoppage");
  const TagntText t = parseTagnt(text, "tagnt.tsv");
  // Positions are counted anew from 1 in each standard verse and do not copy the "#" number:
  // Mat.2.8#19 becomes position 1, and Rom.9.12#02 becomes 1 because #01 moved to 9:11. There οὐκ
  // comes third, after γὰρ, although its row is earlier. The letter of G2424G is dropped, while
  // the five digits of G20447 stay. A compound word takes its first number as strong and lists all
  // of them in parts, which is empty for simple words.
  const std::vector<LexiconWord> expected = {
      {40, 1, 1, 1, "Ἰησοῦ", "Iēsou", "of Jesus", "G2424", "", "N-GSM-P"},
      {40, 2, 8, 1, "κἀγὼ", "kagō", "I myself also", "G1473", "G1473 + G2532", "P-1NS + CONJ"},
      {44, 24, 12, 1, "ἐπίστασιν", "epistasin", "obstruction", "G20447", "", "N-ASF"},
      {45, 9, 11, 1, "μήπω", "mēpō", "not yet", "G3380", "", "ADV"},
      {45, 9, 11, 2, "γὰρ", "gar", "for", "G1063", "", "CONJ"},
      {45, 9, 11, 3, "οὐκ", "ouk", "not", "G3756", "", "PRT-N"},
      {45, 9, 12, 1, "ἐρρέθη", "errethē", "it was said", "G4483", "", "V-API-3S"},
      {45, 16, 25, 1, "Τῷ", "Tō", "To the [One]", "G3588", "", "T-DSM"},
  };
  EXPECT_EQ(t.words, expected);
  // The dictionary form of simple words only, from the first occurrence.
  ASSERT_TRUE(t.lexical.count("G3756"));
  // The lemma is the left side of "οὐ=not", not the form οὐκ that stands in the verse.
  EXPECT_EQ(t.lexical.at("G3756").lemma, "οὐ");
  EXPECT_EQ(t.lexical.at("G3756").gloss, "not");
  EXPECT_EQ(t.lexical.at("G3756").morph, "PRT-N");
  // G1473 occurs only inside the compound κἀγὼ. Its dictionary form κἀγώ belongs to the pair, so
  // storing it under G1473 would give that number a wrong lemma.
  EXPECT_FALSE(t.lexical.count("G1473"));
}

TEST(TagntSource, MalformedRowsNameFileAndLine) {
  const std::string good =
      row("Jhn.3.16#01=NKO", "οὕτως (houtōs)", "Thus", "G3779=ADV", "οὕτω=thus");
  struct Case {
    std::string line;
    std::string message;
  };
  // After the row with only four columns, each case breaks one thing in a valid row: unknown book,
  // no verse, no "#", no transliteration in parentheses, a three-digit number, no morphology, and
  // a Hebrew number in a compound. The last one shows that every part of a compound is checked,
  // and that the message quotes the whole column.
  const Case cases[] = {
      {"Jhn.3.16#02=NKO\tγὰρ (gar)\tfor\tG1063=CONJ\n", "t.tsv:2: linha com menos de 5 colunas"},
      {row("Xyz.3.16#02=NKO", "γὰρ (gar)", "for", "G1063=CONJ", "γάρ=for"),
       "t.tsv:2: referência ilegível: Xyz.3.16#02=NKO"},
      {row("Jhn.3#02=NKO", "γὰρ (gar)", "for", "G1063=CONJ", "γάρ=for"),
       "t.tsv:2: referência ilegível: Jhn.3#02=NKO"},
      {row("Jhn.3.16=NKO", "γὰρ (gar)", "for", "G1063=CONJ", "γάρ=for"),
       "t.tsv:2: referência ilegível: Jhn.3.16=NKO"},
      {row("Jhn.3.16#02=NKO", "γὰρ", "for", "G1063=CONJ", "γάρ=for"),
       "t.tsv:2: palavra sem transliteração: γὰρ"},
      {row("Jhn.3.16#02=NKO", "γὰρ (gar)", "for", "G106=CONJ", "γάρ=for"),
       "t.tsv:2: número Strong e morfologia ilegíveis: G106=CONJ"},
      {row("Jhn.3.16#02=NKO", "γὰρ (gar)", "for", "G1063", "γάρ=for"),
       "t.tsv:2: número Strong e morfologia ilegíveis: G1063"},
      {row("Jhn.3.16#02=NKO", "γὰρ (gar)", "for", "G1063=CONJ + H0853=HTo", "γάρ=for"),
       "t.tsv:2: número Strong e morfologia ilegíveis: G1063=CONJ + H0853=HTo"},
  };
  for (const Case& c : cases)
    expectMessage<SourceError>([&] { parseTagnt(good + c.line, "t.tsv"); }, c.message);
  // Comment lines are not words, so a text made only of them is an error about the whole file, and
  // the message has no line number.
  expectMessage<SourceError>([] { parseTagnt("# only a comment\n", "t.tsv"); },
                             "t.tsv: nenhuma palavra");
}

// The lemma and the morphology are split at "/" and read side by side: letters are prefixes, and a
// number is the lexical word. The morphology is needed because the same prefix letter can map to
// different numbers.
TEST(HebrewLemma, NumbersOfPrefixesAndLexicalWords) {
  struct Case {
    const char* lemma;
    const char* morph;
    std::optional<HebrewNumbers> expected;
  };
  // strong is padded to four digits, but aug keeps the source's digits: "430" gives H0430 and 430.
  // A letter after a space is joined on, and a final "+" is dropped. In "c/559" the next segment
  // is a verb, so c is H9001; in "c/l/1961" a preposition stands between them, so c is H9002 even
  // though the word is a verb. With no lexical number the last prefix becomes strong and aug is
  // empty. An empty lemma, an unknown prefix, two letters, a capital letter or six digits give no
  // result.
  const Case cases[] = {
      {"430", "HNcmpa", HebrewNumbers{"H0430", "", "430"}},
      {"1254 a", "HVqp3ms", HebrewNumbers{"H1254a", "", "1254a"}},
      {"b/7225", "HR/Ncfsa", HebrewNumbers{"H7225", "H9003/H7225", "7225"}},
      {"c/d/776", "HC/Td/Ncbsa", HebrewNumbers{"H0776", "H9002/H9009/H0776", "776"}},
      // Vav joined straight to a verb is the verbal (consecutive) vav.
      {"c/559", "HC/Vqw3ms", HebrewNumbers{"H0559", "H9001/H0559", "559"}},
      {"c/l/1961", "HC/R/Vqc", HebrewNumbers{"H1961", "H9002/H9005/H1961", "1961"}},
      {"8423+", "HNp", HebrewNumbers{"H8423", "", "8423"}},
      {"i/k/m/s/5 e", "HTi/R/R/Tr/Ncmsa",
       HebrewNumbers{"H0005e", "H9008/H9004/H9006/H9007/H0005e", "5e"}},
      // A preposition with only a suffix: the prefix is the word.
      {"l", "HR/Sp3mp", HebrewNumbers{"H9005", "", ""}},
      {"c/l", "HC/R/Sp3ms", HebrewNumbers{"H9005", "H9002/H9005", ""}},
      {"", "HNcmpa", std::nullopt},
      {"x/430", "HNcmpa", std::nullopt},
      {"430 ab", "HNcmpa", std::nullopt},
      {"430 A", "HNcmpa", std::nullopt},
      {"123456", "HNcmpa", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = hebrewNumbers(c.lemma, c.morph);
    // ASSERT leaves the test at the first disagreement, so below this line got and c.expected are
    // either both set or both empty, and the dereferences need no further check.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.lemma;
    // Both are empty here: the lemma was rightly refused and there are no fields to compare.
    if (!got) continue;
    EXPECT_EQ(got->strong, c.expected->strong) << c.lemma;
    EXPECT_EQ(got->parts, c.expected->parts) << c.lemma;
    EXPECT_EQ(got->aug, c.expected->aug) << c.lemma;
  }
}

const char* const kTbeshHeader =
    "\xEF\xBB\xBFTBESH - brief lexicon\n"
    "eStrong#\tThese Extended Strong Numbers are described here\n"
    "\n"
    "eStrong#\tdStrong\tuStrong\tHebrew\tTransliteration\tMorph\tGloss\tMeaning\n"
    "\n";

// Numbers are compared after padding, so "H1" repeats H0001 and is dropped like the second H0001
// row. The line of spaces is skipped, not counted as a row with too few columns.
TEST(TbeshSource, FirstRowOfEachNumberWithPlainMeaning) {
  const std::string text =
      std::string(kTbeshHeader) +
      "H0001\tH0001G =\tH0001G\tאָב\tav\tH:N-M\tfather\t1) father<br>2) <i>head</i> of a house\n"
      "H0001\tH0001H = a Part of\tH2438H\tאָב\tav\tH:N-M\t(Huram)-abi\tA man\n"
      "H1254a\tH1254A =\tH1254A\tבָּרָא\tba.ra\tH:V\tto create\t1) to create<BR>1a) (Qal) shape\n"
      "H1\tH0001 =\tH0001\tx\tx\tx\tx\tx\n"  // the same number written short
      "H9003\tH9003 =\tH9003\t/ב\tb\tPrefix\tin/on/with\tPrefix beth: in, among, with, \n"
      "  \n";
  const auto entries = parseTbesh(text, "TBESH.txt");
  // Six data lines leave three entries: two repeat H0001 and one is blank.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].strong, "H0001");
  EXPECT_EQ(entries[0].gloss, "father");
  // "<br>" becomes a line break in either letter case (the next entry has "<BR>"), and other tags
  // such as "<i>" go while their text stays.
  EXPECT_EQ(entries[0].meaning, "1) father\n2) head of a house");
  // The number comes from the first column, with its small letter, and not from the second, which
  // has H1254A.
  EXPECT_EQ(entries[1].strong, "H1254a");
  EXPECT_EQ(entries[1].lemma, "בָּרָא");
  EXPECT_EQ(entries[1].translit, "ba.ra");
  EXPECT_EQ(entries[1].pos, "H:V");
  EXPECT_EQ(entries[1].meaning, "1) to create\n1a) (Qal) shape");
  EXPECT_EQ(entries[2].strong, "H9003");
  // Only the space at the end is trimmed; the source's trailing comma stays.
  EXPECT_EQ(entries[2].meaning, "Prefix beth: in, among, with,");
}

TEST(TbeshSource, MalformedLinesNameFileAndLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The first three cases fail on a data line: seven columns, a Greek number, and a number with
  // two letters. The last two concern the whole file, so they name no line: the column line never
  // comes, or nothing follows it.
  const Case cases[] = {
      {std::string(kTbeshHeader) + "H0001\tH0001G =\tH0001G\tאָב\tav\tH:N-M\tfather\n",
       "TBESH.txt:6: linha com menos de 8 colunas"},
      {std::string(kTbeshHeader) + "G0001\ta\tb\tc\td\te\tf\tg\n",
       "TBESH.txt:6: número Strong ilegível: G0001"},
      {std::string(kTbeshHeader) + "H12ab\ta\tb\tc\td\te\tf\tg\n",
       "TBESH.txt:6: número Strong ilegível: H12ab"},
      {"TBESH\nno columns here\n", "TBESH.txt: linha de colunas (eStrong#, dStrong…) ausente"},
      {kTbeshHeader, "TBESH.txt: nenhuma entrada"},
  };
  for (const Case& c : cases)
    expectMessage<SourceError>([&] { parseTbesh(c.text, "TBESH.txt"); }, c.message);
}

// A "$" line separates blocks. In the blocks that give a code, the first line holds the code and a
// "Function=" column, and the first indented line is the description; further indented lines are
// ignored. Blocks without that column, such as the notes and the closing list, give nothing and
// raise no error.
TEST(MorphologyCodes, CodeBlocksBetweenNotes) {
  const std::string text =
      "TEGMC - Greek morphology\n"
      "$\n"
      "\"1 CODE\"\tGroup#1\tspecific Function\n"  // a notes block
      "$\n"
      "$\n"
      "N-NSF\tFunction=Noun; Case=Nominative\n"
      "\tNoun Nominative Singular Feminine \n"
      "\ta female person or thing\n"
      "$\n"
      "HNcmpa\tFunction=Noun ; Form=Common\n"
      "\t\"Noun (Plural Masculine, Absolute)\"\n"
      "\ta reference to male PEOPLE\n"
      "\fV-PMO-3P\n"  // stray lines inside a block are left alone
      "V-PMO-3P\t-1\tVerb\n"
      "$\n"
      "$\n"
      "HEB\tKJV\n"  // a closing list of codes without descriptions
      "check no comma without \"\n";
  const auto codes = parseMorphologyCodes(text, "TEGMC.txt");
  // Pairs in a vector pin the order of the source, since a sorted map would put HNcmpa before
  // N-NSF. Outer spaces and the quotes around a description are removed, but the comma inside it
  // stays.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"N-NSF", "Noun Nominative Singular Feminine"},
      {"HNcmpa", "Noun (Plural Masculine, Absolute)"},
  };
  EXPECT_EQ(codes, expected);

  struct Case {
    std::string text;
    std::string message;
  };
  // A missing description is reported at the code's own line, 2, whether another line follows or
  // the text ends. A description that is there but empty once its quotes are removed is reported
  // at its own line, 3. A space inside a code makes it unreadable, and a text with no code block
  // at all is an error too.
  const Case cases[] = {
      {"$\nN-NSF\tFunction=Noun\nnot indented\n", "TEGMC.txt:2: código sem descrição: N-NSF"},
      {"$\nN-NSF\tFunction=Noun\n", "TEGMC.txt:2: código sem descrição: N-NSF"},
      {"$\nN-NSF\tFunction=Noun\n\t\"\"\n", "TEGMC.txt:3: código sem descrição: N-NSF"},
      {"$\nN NSF\tFunction=Noun\n\tNoun\n", "TEGMC.txt:2: código de morfologia ilegível: N NSF"},
      {"only notes\n$\nHEB\tKJV\n", "TEGMC.txt: nenhum código de morfologia"},
  };
  for (const Case& c : cases)
    expectMessage<SourceError>([&] { parseMorphologyCodes(c.text, "TEGMC.txt"); }, c.message);
}

// A code is looked up whole first and only then by its segments, and one unknown segment leaves
// the whole code without a description instead of giving a partial one.
TEST(MorphologyCodes, CompoundCodesFromTheirSegments) {
  // Hebrew and Aramaic keys carry their language letter. "Sp3ms" without one is there to show that
  // it is not matched.
  const std::map<std::string, std::string> table = {{"HR", "Preposition"},
                                                    {"HNcfsa", "Noun feminine"},
                                                    {"ANcmsd", "Aramaic noun"},
                                                    {"HR/Ncfsa", "Listed whole"},
                                                    {"P-1NS", "Pronoun"},
                                                    {"CONJ", "Conjunction"},
                                                    {"Sp3ms", "Suffix (no language letter)"}};
  struct Case {
    const char* code;
    std::optional<std::string> expected;
  };
  // "HR/Ncfsa" would also resolve by segments, so "Listed whole" proves which lookup comes first.
  // In "HR/R/Ncfsa" the later segments are looked up as HR and HNcfsa. "HR/Ncfsa/Sp3ms" fails
  // because the key sought is HSp3ms. Greek compounds split at " + " and take no letter.
  const Case cases[] = {
      {"HR/Ncfsa", "Listed whole"},
      {"HR/Ncfsa/Sp3ms", std::nullopt},
      {"HR/R/Ncfsa", "Preposition + Preposition + Noun feminine"},
      {"AR/Ncmsd", std::nullopt},  // segments take the code's language letter
      {"P-1NS + CONJ", "Pronoun + Conjunction"},
      {"P-1NS + ADV", std::nullopt},
      {"CONJ", "Conjunction"},
      {"ADV", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(describeMorphology(c.code, table), c.expected) << c.code;
}

// The definition is put together from source, meaning and usage, with "KJV:" before the usage. A
// cross reference prints its src, H433, and not its text, 433.
TEST(OshbLexicon, StrongEntriesWithDefinitionText) {
  const std::string xml = R"(<?xml version="1.0"?>
<lexicon xmlns="http://openscriptures.github.com/morphhb/namespace">
  <entry id="H430">
    <w pos="n-m" pron="el-o-heem'" xlit="ʼĕlôhîym" xml:lang="heb">אֱלֹהִים</w>
    <source>plural of <w src="H433">433</w>;</source>
    <meaning><def>gods</def> in the ordinary sense; the supreme <def>God</def></meaning>
    <usage>angels, God (gods).</usage>
  </entry>
  <entry id="H2">
    <w pos="n-m" xlit="ʼab" xml:lang="arc">אַב</w>
    <source>(Aramaic) corresponding to <w src="H1">1</w></source>
    <usage><def>father</def>.</usage>
  </entry>
</lexicon>)";
  const auto entries = parseHebrewStrong(xml, "HebrewStrong.xml");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].strong, "H0430");
  EXPECT_EQ(entries[0].lemma, "אֱלֹהִים");
  EXPECT_EQ(entries[0].translit, "ʼĕlôhîym");
  EXPECT_EQ(entries[0].pos, "n-m");
  // The gloss is the first def of the meaning, so the later "God" is left out.
  EXPECT_EQ(entries[0].gloss, "gods");
  EXPECT_EQ(entries[0].definition,
            "plural of H433; gods in the ordinary sense; the supreme God KJV: angels, God (gods).");
  EXPECT_EQ(entries[1].strong, "H0002");
  EXPECT_EQ(entries[1].gloss, "father");  // no meaning: the usage's definition

  // The entry has a number but no word. The line reported is the one where the entry starts, not
  // where it ends.
  expectMessage<SourceError>(
      [] { parseHebrewStrong("<lexicon>\n<entry id=\"H5\">\n</entry></lexicon>", "HS.xml"); },
      "HS.xml:2: entrada sem número Strong ou sem palavra");
  expectMessage<SourceError>([] { parseHebrewStrong("<lexicon>\n<entry", "HS.xml"); },
                             "HS.xml:2: XML inválido: Error parsing start element tag");
}

// The first file maps an augmented number to an entry id and the second maps that id to the word,
// so a number reaches its entry only through both.
TEST(OshbLexicon, AugmentedNumbersThroughTheLexicalIndex) {
  const std::string aug = R"(<index xmlns="x">
  <w aug="430">arn</w>
  <w aug="1254a">bxy</w>
  <w aug="9999">zzz</w>
</index>)";
  const std::string index = R"(<index xmlns="x"><part xml:lang="heb">
  <entry id="arn"><w xlit="ʾĕlōhîm">אֱלֹהִים</w> <pos>N</pos> <def>gods</def></entry>
  <entry id="bxy"><w xlit="bārāʾ">בָּרָא</w> <pos>V</pos> <def>shape</def></entry>
</part></index>)";
  const auto words = parseLexicalIndex(aug, "AugIndex.xml", index, "LexicalIndex.xml");
  ASSERT_EQ(words.size(), 2u);  // 9999 points to no entry
  // Keys stay as the source writes them, "1254a" and "430", without "H" or padding.
  // HebrewNumbers::aug has the same form, so it can serve as the key here.
  EXPECT_EQ(words.at("1254a").translit, "bārāʾ");
  EXPECT_EQ(words.at("1254a").gloss, "shape");
  EXPECT_EQ(words.at("430").lemma, "אֱלֹהִים");
  EXPECT_EQ(words.at("430").pos, "N");

  // An empty id is an error, unlike an id that matches no entry, which is only left out above.
  expectMessage<SourceError>(
      [&] { parseLexicalIndex("<index>\n<w aug=\"1\"></w></index>", "Aug.xml", index, "LI.xml"); },
      "Aug.xml:2: número aumentado sem id do índice");
}

// The number is read from the entry's attribute and cut from five digits to four, 00026 to G0026.
// References inside the text lose their zeros instead: 25 becomes G25, and 00157 with language
// HEBREW becomes H157.
TEST(StrongsGreek, EntriesWithReferencesAndUnusedNumbers) {
  const std::string xml = R"(<strongsdictionary><entries>
<entry strongs="00026">
 <strongs>26</strongs> <greek BETA="A)GA/PH" unicode="ἀγάπη" translit="agápē"/> <pronunciation strongs="ag-ah'-pay"/>
 <strongs_derivation>from <strongsref language="GREEK" strongs="25"/>;</strongs_derivation><strongs_def> love, i.e. affection; specially
 a love-feast</strongs_def><kjv_def>:--(feast of) charity, love.</kjv_def>
</entry><entry strongs="02717">
 <strongs>2717</strongs>  Not Used
</entry><entry strongs="01000">
 <strongs>1000</strongs> <greek unicode="βολή" translit="bolḗ"/>
 <strongs_def> a throw (as a measure of <latin>distance</latin>)</strongs_def>
 <strongs_derivation>from <strongsref language="HEBREW" strongs="00157"/></strongs_derivation>
</entry></entries></strongsdictionary>)";
  const auto entries = parseStrongsGreek(xml, "strongsgreek.xml");
  // Entry 2717 has no Greek word and says "Not Used", so it is passed over without an error.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].strong, "G0026");
  EXPECT_EQ(entries[0].lemma, "ἀγάπη");
  EXPECT_EQ(entries[0].translit, "agápē");
  // The gloss is the start of the definition up to the first comma; the next entry has no comma
  // and keeps its full text.
  EXPECT_EQ(entries[0].gloss, "love");
  EXPECT_EQ(
      entries[0].definition,
      "from G25; love, i.e. affection; specially a love-feast KJV: (feast of) charity, love.");
  EXPECT_EQ(entries[1].strong, "G1000");
  EXPECT_EQ(entries[1].gloss, "a throw (as a measure of distance)");
  // In the fixture the definition stands before the derivation, but the derivation still comes
  // first in the result: the order is fixed and does not follow the file.
  EXPECT_EQ(entries[1].definition, "from H157 a throw (as a measure of distance)");

  // The Greek word is present here, so the fault is the number "12a" alone.
  expectMessage<SourceError>(
      [] {
        parseStrongsGreek(
            "<entries>\n<entry strongs=\"12a\"><greek unicode=\"x\"/></entry></entries>", "sg.xml");
      },
      "sg.xml:2: entrada sem número Strong ou sem palavra grega");
}

// The same fixture serves both outcomes: whole, it fails at the empty HX entry on its fourth line;
// cut before that entry, it parses.
TEST(OshmCodes, EveryCodeOfTheKey) {
  const std::string xml =
      R"(<TEI xmlns="http://www.crosswire.org/2008/TEIOSIS/namespace"><text><body>
  <entryFree n="HR/Ncfsa"> Hebrew: Preposition; Noun common feminine singular absolute</entryFree>
  <entryFree n="HNp"> Hebrew: Noun proper name</entryFree>
  <entryFree n="HX"></entryFree>
</body></text></TEI>)";
  expectMessage<SourceError>([&] { parseOshmCodes(xml, "Oshm.xml"); },
                             "Oshm.xml:4: código de morfologia sem código ou sem texto");
  // Cuts at the HX entry and closes the open elements again. The search text must match the
  // fixture with its two leading spaces; otherwise find returns npos, substr keeps everything and
  // the bad entry remains.
  const std::string good =
      xml.substr(0, xml.find("  <entryFree n=\"HX\"")) + "</body></text></TEI>";
  const auto codes = parseOshmCodes(good, "Oshm.xml");
  // The codes keep the order of the key, and only the outer space is trimmed, so the "Hebrew:"
  // label stays in the text.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"HR/Ncfsa", "Hebrew: Preposition; Noun common feminine singular absolute"},
      {"HNp", "Hebrew: Noun proper name"}};
  EXPECT_EQ(codes, expected);
}

}  // namespace
}  // namespace kalamo::pack
