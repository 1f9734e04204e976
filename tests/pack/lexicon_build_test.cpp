// Building the lexicon pack from a small content folder written by the test: which source gives
// each field, standard coordinates, compound codes, and the atomic write on a bad source line.

#include "pack/sources/lexicon_build.h"

#include <gtest/gtest.h>

#include <fstream>

#include "pack/expect_message.h"
#include "pack/sources/source_error.h"
#include "pack/sqlite_rows.h"
#include "support/temp_dir.h"

namespace kalamo::pack {
namespace {

namespace fs = std::filesystem;
using testing::expectMessage;
using testing::queryRows;
using testing::queryValue;
using testing::Row;

// Creates missing folders and replaces an existing file, so a test can overwrite one source after
// writeContent. Binary mode keeps the bytes as written.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

const char* const kGenesis = R"(<osis><osisText><div type="book" osisID="Gen">
<chapter osisID="Gen.1"><verse osisID="Gen.1.1"><w lemma="b/7225" morph="HR/Ncfsa">בְּ/רֵאשִׁ֖ית</w>
<w lemma="1254 a" morph="HVqp3ms">בָּרָ֣א</w> <w lemma="430" morph="HNcmpa">אֱלֹהִ֑ים</w></verse></chapter>
<chapter osisID="Gen.32"><verse osisID="Gen.32.1"><w lemma="c/l" morph="HC/R/Sp3ms">וְ/לוֹ</w></verse></chapter>
</div></osisText></osis>)";

// Everything buildLexicon reads, a few entries each.
void writeContent(const fs::path& content) {
  // The sources leave gaps on purpose, so that each fallback is used at least once: an entry
  // missing in one file has to be filled from another.
  const fs::path wlc = content / "bibles/hbo-wlc-morphhb/wlc";
  write(wlc / "Gen.xml", kGenesis);
  // Moves Genesis 32:1 of the Hebrew numbering to 31:55, a change of chapter and verse at once.
  write(
      wlc / "VerseMap.xml",
      R"(<verseMap><book osisID="Gen"><verse wlc="Gen.32.1" kjv="Gen.31.55" type="full"/></book></verseMap>)");
  // HC/R/Sp3ms is left out of this table, so its description has to be put together from the
  // pieces in TEHMC.txt.
  write(content / "bibles/hbo-wlc-morphhb/parsing/Oshm.xml", R"(<TEI><text><body>
<entryFree n="HR/Ncfsa"> Hebrew: Preposition; Noun common feminine singular absolute</entryFree>
<entryFree n="HVqp3ms"> Hebrew: Verb qal perfect third person masculine singular</entryFree>
<entryFree n="HNcmpa"> Hebrew: Noun common masculine plural absolute</entryFree>
</body></text></TEI>)");
  // Strong's has no entry for 1254 here, so H1254a must come from the brief lexicon, with the
  // transliteration of the lexical index.
  const fs::path oshb = content / "lexicon/oshb-hebrew-lexicon";
  write(oshb / "HebrewStrong.xml", R"(<lexicon>
<entry id="H430"><w pos="n-m" xlit="ʼĕlôhîym">אֱלֹהִים</w><meaning><def>gods</def></meaning></entry>
<entry id="H7225"><w pos="n-f" xlit="rêʼshîyth">רֵאשִׁית</w><meaning>the <def>first</def></meaning></entry>
</lexicon>)");
  // Links a number to an entry of the lexical index below, for instance 1254a to "bxy", which is
  // "bārāʾ".
  write(oshb / "AugIndex.xml",
        R"(<index><w aug="430">arn</w><w aug="1254a">bxy</w><w aug="7225">rsh</w></index>)");
  write(oshb / "LexicalIndex.xml", R"(<index><part>
<entry id="arn"><w xlit="ʾĕlōhîm">אֱלֹהִים</w><pos>N</pos><def>gods</def></entry>
<entry id="bxy"><w xlit="bārāʾ">בָּרָא</w><pos>V</pos><def>shape</def></entry>
<entry id="rsh"><w xlit="rēʾšît">רֵאשִׁית</w><pos>N</pos><def>first</def></entry>
</part></index>)");
  const fs::path step = content / "lexicon/stepbible";
  // 7225 is missing here, so its gloss falls back to the index definition, "first". H9002 and
  // H9005 are the codes for the prefixes written as "c" and "l".
  write(step / "TBESH.txt",
        "eStrong#\tdStrong\tuStrong\tHebrew\tTransliteration\tMorph\tGloss\tMeaning\n"
        "H0430\tH0430G =\tH0430G\tאֱלֹהִים\te.lo.him\tH:N-M\tGod\tgods\n"
        "H1254a\tH1254A =\tH1254A\tבָּרָא\tba.ra\tH:V\tto create\t1) to create<br>2) shape\n"
        "H9002\tH9002 =\tH9002\t/וְ\tv\tH:Conj\tand\tConjunctive vav\n"
        "H9005\tH9005 =\tH9005\t/ל\tl\tPrefix\tto/for\tPrefix lamed: to\n");
  // A record is a "$" line, the code line and an indented description. The suffix is listed as
  // HSp3ms, so the H that starts a whole code has to be put before its later pieces too.
  write(step / "TEHMC.txt",
        "$\nHC\tFunction=Conjunction\n\tConjunction\n$\nHR\tFunction=Preposition\n\tPreposition\n"
        "$\nHSp3ms\tFunction=Suffix\n\tSuffix (3rd masculine singular)\n");
  write(step / "TEGMC.txt",
        "$\nADV\tFunction=Adverb\n\tAdverb\n$\nCONJ\tFunction=Conjunction\n\tConjunction\n"
        "$\nP-1NS\tFunction=Pronoun\n\tPersonal pronoun 1st Nominative Singular\n"
        "$\nV-RAI-3S\tFunction=Verb\n\tVerb Perfect Active Indicative 3rd Singular\n");
  // John stands before Matthew here, so the words query sorts by its own keys. The last word has
  // two numbers joined by " + ", which the pack keeps in `parts`, with the first of them as its
  // main number.
  write(step / "TAGNT-TR-words.tsv",
        "# TAGNT\n"
        "Jhn.3.16#01=NKO\tοὕτως (houtōs)\tThus\tG3779=ADV\tοὕτω=thus\n"
        "Jhn.3.16#02=NKO\tοἶδεν (oiden)\tknows\tG6063=V-RAI-3S\tεἴδω=to perceive\n"
        "Mat.2.8#19=NKO\tκἀγὼ (kagō)\tI also\tG1473=P-1NS + G2532=CONJ\tκἀγώ=and I\n");
  // The leading zero is dropped: 02504 becomes G2504. G6063 has no entry, so its lemma and gloss
  // come from the word line's own "εἴδω=to perceive".
  write(content / "lexicon/strongs-greek/strongsgreek.xml", R"(<entries>
<entry strongs="03779"><greek unicode="οὕτω" translit="hoútō"/><strongs_def> in this way</strongs_def><kjv_def>:--so, thus.</kjv_def></entry>
<entry strongs="02504"><greek unicode="κἀγώ" translit="kagṓ"/><strongs_def> and I</strongs_def></entry>
</entries>)");
}

class LexiconBuild : public ::testing::Test {
 protected:
  // `content` and `out` are built from `dir`, so it must be declared first. Nothing here creates
  // the "out" folder; the build has to.
  testing::TempDir dir;
  fs::path content = dir / "content";
  fs::path out = dir / "out/lexicon.db";
  void SetUp() override { writeContent(content); }
};

TEST_F(LexiconBuild, WordsEntriesAndMorphologyFromEachSource) {
  // The count of rows is that of the words, three in Genesis 1, one in Genesis 31 and three in
  // Greek, and not that of the eight lexicon entries.
  const BuildResult result = buildLexicon(content, out);
  EXPECT_EQ(result.id, "lexicon");
  EXPECT_EQ(result.rows, 7u);
  // Hebrew: no gloss in context, so the brief lexicon's gloss (else the index's definition) and
  // the lexical index's transliteration; WLC Genesis 32:1 is the standard 31:55.
  EXPECT_EQ(
      queryRows(out,
                "SELECT book, chapter, verse, position, text, translit, gloss, strong, parts, "
                "morph FROM words ORDER BY book, chapter, verse, position"),
      (std::vector<Row>{
          {"1", "1", "1", "1", "בְּרֵאשִׁ֖ית", "rēʾšît", "first", "H7225", "H9003/H7225", "HR/Ncfsa"},
          {"1", "1", "1", "2", "בָּרָ֣א", "bārāʾ", "to create", "H1254a", "", "HVqp3ms"},
          {"1", "1", "1", "3", "אֱלֹהִ֑ים", "ʾĕlōhîm", "God", "H0430", "", "HNcmpa"},
          {"1", "31", "55", "1", "וְלוֹ", "l", "to/for", "H9005", "H9002/H9005", "HC/R/Sp3ms"},
          {"40", "2", "8", "1", "κἀγὼ", "kagō", "I also", "G1473", "G1473 + G2532", "P-1NS + CONJ"},
          {"43", "3", "16", "1", "οὕτως", "houtōs", "Thus", "G3779", "", "ADV"},
          {"43", "3", "16", "2", "οἶδεν", "oiden", "knows", "G6063", "", "V-RAI-3S"},
      }));
  // Strong's entries take the brief glosses; numbers outside Strong's come from the brief
  // lexicon (Hebrew) or the text's dictionary form (Greek).
  EXPECT_EQ(queryRows(out,
                      "SELECT strong, lemma, translit, pos, gloss, definition FROM lexicon "
                      "ORDER BY strong"),
            (std::vector<Row>{
                {"G2504", "κἀγώ", "kagṓ", "", "and I", "and I"},
                {"G3779", "οὕτω", "hoútō", "adv", "thus", "in this way KJV: so, thus."},
                {"G6063", "εἴδω", "", "v", "to perceive", ""},
                {"H0430", "אֱלֹהִים", "ʼĕlôhîym", "n-m", "God", "gods"},
                {"H1254a", "בָּרָא", "bārāʾ", "v", "to create", "1) to create\n2) shape"},
                {"H7225", "רֵאשִׁית", "rêʼshîyth", "n-f", "first", "the first"},
                {"H9002", "/וְ", "v", "conj", "and", "Conjunctive vav"},
                {"H9005", "/ל", "l", "prefix", "to/for", "Prefix lamed: to"},
            }));
  // Codes the tables list only piece by piece are described from their pieces.
  EXPECT_EQ(queryValue(out, "SELECT description FROM morphology WHERE code = 'HC/R/Sp3ms'"),
            "Conjunction + Preposition + Suffix (3rd masculine singular)");
  // Greek pieces are separated by " + " and looked up as they stand, without a language letter
  // before them.
  EXPECT_EQ(queryValue(out, "SELECT description FROM morphology WHERE code = 'P-1NS + CONJ'"),
            "Personal pronoun 1st Nominative Singular + Conjunction");
  // This code is listed whole in Oshm.xml, so that description is used, without its leading blank,
  // and nothing is assembled from pieces.
  EXPECT_EQ(queryValue(out, "SELECT description FROM morphology WHERE code = 'HR/Ncfsa'"),
            "Hebrew: Preposition; Noun common feminine singular absolute");
  // The comparison yields 1 for a value that is not empty. The test thus fixes the exact set of
  // keys without repeating their texts.
  const auto resource = queryRows(out, "SELECT key, value <> '' FROM resource ORDER BY key");
  EXPECT_EQ(resource, (std::vector<Row>{{"attribution", "1"},
                                        {"id", "1"},
                                        {"kind", "1"},
                                        {"license", "1"},
                                        {"name", "1"},
                                        {"source_url", "1"},
                                        {"text_name_grc", "1"},
                                        {"text_name_hbo", "1"}}));
}

TEST_F(LexiconBuild, BadSourceLineKeepsThePreviousPack) {
  // A good pack has to exist first, since the test is about what a failed rebuild leaves in its
  // place.
  buildLexicon(content, out);
  const auto before = queryRows(out, "SELECT count(*) FROM words");
  struct Case {
    fs::path file;
    std::string text;
    std::string message;
  };
  // Messages name the file with its parent folder and not the temporary path, so they can be
  // compared as fixed text.
  const Case cases[] = {
      {content / "bibles/hbo-wlc-morphhb/wlc/Gen.xml",
       std::string(kGenesis).replace(std::string(kGenesis).find("1254 a"), 6, "x/1254"),
       "wlc/Gen.xml:3: lema ilegível: \"x/1254\""},
      {content / "lexicon/stepbible/TAGNT-TR-words.tsv",
       "Jhn.3.16#01=NKO\tοὕτως (houtōs)\tThus\tG3779=ADV\tοὕτω=thus\nJhn.3.16#02\n",
       "stepbible/TAGNT-TR-words.tsv:2: linha com menos de 5 colunas"},
  };
  // Both cases run against the same pack, so the second also shows that the first failure did no
  // harm.
  for (const Case& c : cases) {
    // Restores all sources first. Otherwise the damage of the previous case would still be there
    // and could raise its error instead.
    writeContent(content);
    write(c.file, c.text);
    expectMessage<SourceError>([&] { buildLexicon(content, out); }, c.message);
    // Being able to query the file at all shows that it is still a complete database, and the
    // count that its words are still there.
    EXPECT_EQ(queryRows(out, "SELECT count(*) FROM words"), before);
    std::size_t files = 0;
    // Counts whatever is in the folder. The pack itself is the one file expected, so a partial or
    // temporary database under another name fails the check.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(out.parent_path())) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file left behind";
  }
}

}  // namespace
}  // namespace kalamo::pack
