// Readers of the Bible source formats, on small inline fixtures.

#include <gtest/gtest.h>

#include "pack/expect_message.h"
#include "pack/sources/almeida_source.h"
#include "pack/sources/imp_source.h"
#include "pack/sources/livre_source.h"
#include "pack/sources/source_error.h"
#include "pack/sources/tischendorf_source.h"
#include "pack/sources/wlc_source.h"

namespace kalamo::pack {
namespace {

using Verses = std::vector<std::tuple<int, int, std::string>>;  // chapter, verse, text

// Reduces verses to tuples that compare and print easily. The book is dropped, so tests check it
// separately.
Verses simplify(const std::vector<NativeVerse>& verses) {
  Verses out;
  for (const NativeVerse& v : verses) out.emplace_back(v.chapter, v.verse, v.text);
  return out;
}

const std::string kLivreHeader =
    "\\name-long\nLivro de Teste\n\\*name-long\n\\name-short\nSalmos\n\\*name-short\n"
    "\\abbreviation\nSl\n\\*abbreviation\n\\ubs-code\nPSA\n\\*ubs-code\n";

// Each case is one verse text, or two, with the markup faults the reader has to cope with. Line
// breaks count as spaces unless punctuation follows: "carruagens" and ", deixando" join as
// "carruagens, deixando".
TEST(LivreSource, VerseTextKeepsAddedWordsAndDropsNotesTitlesAndReferences) {
  struct Case {
    const char* name;
    std::string body;
    // Holds all verses in order, so a verse that appears where none belongs fails the case as
    // well. A verse whose text is just a footnote is expected with empty text and not left out.
    Verses expected;
  };
  // A second \fn is read by what follows it. With no closing marker after it, it ends the note,
  // and the text between the two goes ("Lit. tomando-o"). If a closing marker does follow, the
  // first \fn was stray: " nem saídas," stays and "Obscuro." goes.
  const Case cases[] = {
      {"added words stay as text",
       "\\v Sl.1.1\nGraça \n\\added\nseja\n\\*added\n convosco.\n",
       {{1, 1, "Graça seja convosco."}}},
      {"footnote and key removed",
       "\\v Sl.1.1\nDeus fez a expansão\n\\fn\n\\key\nexpansão\n\\*key\nOu: firmamento\n\\*fn\n no "
       "meio das águas.\n",
       {{1, 1, "Deus fez a expansão no meio das águas."}}},
      {"reference removed, psalm title not a verse",
       "\\v Sl.2.12\nBeijai o Filho.\n\\ref\nAtos 13:33\n\\*ref\n\\psalm-title\nSalmo de "
       "Davi.\n\\*psalm-title\n\\v Sl.3.1\nAh SENHOR!\n",
       {{2, 12, "Beijai o Filho."}, {3, 1, "Ah SENHOR!"}}},
      {"wrapped lines: space between words, none before punctuation",
       "\\v Sl.1.1\ncavalos de todas as\ncarruagens\n, deixando\n\\added\no resto\n\\*added.\n",
       {{1, 1, "cavalos de todas as carruagens, deixando o resto."}}},
      {"closing marker without its backslash",
       "\\v Sl.1.1\nNão há\n\\fn\nN4: ninguém\n*fn\n maior.\n",
       {{1, 1, "Não há maior."}}},
      {"second \\fn that closes the footnote",
       "\\v Sl.1.1\nJesus,\n\\fn\nLit. tomando-o\n\\fn\n curou-o.\n",
       {{1, 1, "Jesus, curou-o."}}},
      {"stray \\fn before the real footnote",
       "\\v Sl.1.1\nbrechas,\n\\fn\n nem saídas,\n\\fn\nObscuro.\n\\*fn\n nem gritos.\n",
       {{1, 1, "brechas, nem saídas, nem gritos."}}},
      {"alternative rendering marked as added words",
       "\\v Sl.1.1\nMas quando vier o\n\\added\nque é\n\\*added\n completo,\n\\added\nOu: "
       "perfeito\n\\*added\n então\n",
       {{1, 1, "Mas quando vier o que é completo, então"}}},
      {"footnote's second reading after its closing marker",
       "\\v Sl.1.1\ntemos\n\\fn\nN4: tenhamos\n\\*fn\nRP, TR, NA e SBL: temos\n paz.\n",
       {{1, 1, "temos paz."}}},
      {"editions named inside the verse's own words stay",
       "\\v Sl.1.1\nA\n\\fn\nN4\n\\*fn\nRei dos Reis: Ou: nada\n",
       {{1, 1, "A Rei dos Reis: Ou: nada"}}},
      {"tail of a footnote that lost its opening",
       "\\v Sl.1.1\ne vos perseguem,\nperseguem”. Comparar com Lucas 6:27,28\n\\v Sl.1.2\nB\n",
       {{1, 1, "e vos perseguem,"}, {1, 2, "B"}}},
      {"empty verse kept",
       "\\v Sl.1.1\n\\fn\nN4 não contém\n\\*fn\n\\v Sl.1.2\nB\n",
       {{1, 1, ""}, {1, 2, "B"}}},
  };
  // Similar words are kept or dropped by position. "Ou: perfeito" opens an added-words block and
  // goes, while "Ou: nada" inside the verse stays. "RP, TR, NA e SBL: temos" directly after a note
  // goes, but "Rei dos Reis:" in the same place stays, as it does not list editions.
  for (const Case& c : cases) {
    const LivreBook book = parseLivreBook(kLivreHeader + c.body, "sal.txt");
    EXPECT_EQ(book.book, 19) << c.name;
    EXPECT_EQ(book.name, "Salmos") << c.name;
    // Compares exactly, so doubled blanks or a blank left at either end by removed markup would
    // fail.
    EXPECT_EQ(simplify(book.verses), c.expected) << c.name;
  }
}

TEST(LivreSource, MalformedLinesAreRejectedWithFileAndLine) {
  const std::pair<std::string, std::string> cases[] = {
      {kLivreHeader + "\\v Sl.1\nA\n", "sal.txt:13: referência de versículo ilegível: \\v Sl.1"},
      {kLivreHeader + "\\v Sl.1.1\nA\n\\bold\nB\n", "sal.txt:15: marcador desconhecido: \\bold"},
      {kLivreHeader + "\\v Sl.1.1\n\\added texto\n",
       "sal.txt:14: texto na linha do marcador: \\added texto"},
      {kLivreHeader + "Solto\n\\v Sl.1.1\nA\n", "sal.txt:13: texto antes do primeiro versículo"},
      {"\\ubs-code\nXYZ\n\\*ubs-code\n\\v X.1.1\nA\n", "sal.txt:4: livro sem \\ubs-code conhecido"},
      {"\\name-long\nA\n", "sal.txt:2: cabeçalho sem fechamento"},
  };
  // The lambda captures `text`, a structured binding, which needs C++20.
  for (const auto& [text, message] : cases)
    testing::expectMessage<SourceError>([&] { parseLivreBook(text, "sal.txt"); }, message);
}

// Notes, psalm titles and speaker names go together with their contents, while other tags go and
// leave their text. Line tags between two words leave one space: "how" and "many" become "how
// many".
TEST(ImpSource, MarkupIsStrippedToPlainText) {
  const std::pair<std::string, std::string> cases[] = {
      {"<w lemma=\"strong:H0430\">In</w> <w>the</w> beginning, <w>God</w><note "
       "placement=\"foot\"><reference>1:1 </reference>The Hebrew <w>word</w>.</note> created.",
       "In the beginning, God created."},
      {"<title canonical=\"true\" type=\"psalm\">A Psalm of David.</title> <div sID=\"x\" "
       "type=\"x-p\"/>LORD, how<l eID=\"a\"/><l sID=\"b\"/>many",
       "LORD, how many"},
      {"¶ And <hi type=\"italic\">was</hi> &amp; it", "And was & it"},
      {"<speaker>Beloved</speaker> <l sID=\"a\"/>Let him kiss me", "Let him kiss me"},
      // a footnote between two words stands for the space the source leaves out
      {"<w>only</w> born</q><note placement=\"foot\">“only born”</note><q><w>Son</w>, that",
       "only born Son, that"},
      {"Christ<note>x</note>Jesus", "Christ Jesus"},
      {"world<note>x</note>, that", "world, that"},
      {"say, “To descendants<note>x</note>”, as", "say, “To descendants”, as"},
      {"Ἰησοῦ<note>x</note>Χριστοῦ", "Ἰησοῦ Χριστοῦ"},
      {"not sacrifice,’<note>x</note>you", "not sacrifice,’ you"},
  };
  // The last cases pin the space a removed note leaves behind. Between words it becomes one space
  // ("Christ Jesus"), but none comes before a comma or a closing quote ("world, that"). After a
  // closing quote the space is kept, as in "sacrifice,’ you".
  for (const auto& [markup, text] : cases) EXPECT_EQ(stripOsisMarkup(markup), text) << markup;
}

// Covers the records that are not plain verses: the module heading and the 0:0 and 1:0 entries
// yield nothing, and a book outside the known ones is set aside.
TEST(ImpSource, KeysHeadingsAndUnknownBooks) {
  const std::string imp =
      "$$$[ Module Heading ]\n\n$$$Genesis 0:0\n<div type=\"book\"/>\n$$$Genesis 1:0\n"
      "<chapter n=\"1\"/>\n$$$Genesis 1:1\nIN the beginning\n$$$Romans 8:0\n<chapter/>THERE is "
      "therefore\n$$$Romans 8:1\n\n$$$Romans 8:2\nFor the law\n$$$IV Maccabees 1:1\nThe subject\n";
  const ImpText text = parseImp(imp, "kjv.imp");
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(text.verses.size(), 3u);
  EXPECT_EQ(text.verses[0].book, 1);
  EXPECT_EQ(text.verses[0].text, "IN the beginning");
  // Romans 8:1 is empty in the source and its words stand in 8:0 after the chapter tag. They are
  // expected as one verse, so Romans gives two verses and not three.
  EXPECT_EQ(text.verses[1].book, 45);
  EXPECT_EQ(text.verses[1].text, "THERE is therefore");  // verse 1 left in the chapter heading
  EXPECT_EQ(text.verses[2].text, "For the law");
  // An unknown book is reported by name and does not stop the import, whereas an unreadable verse
  // number is an error.
  EXPECT_EQ(text.skippedBooks, std::set<std::string>{"IV Maccabees"});
  testing::expectMessage<SourceError>([] { parseImp("$$$Genesis 1:x\nA\n", "web.imp"); },
                                      "web.imp:1: chave ilegível: $$$Genesis 1:x");
}

TEST(AlmeidaSource, BooksChaptersAndErrors) {
  // The doubled blank in "Deus  amou" is deliberate and must come out as one.
  const auto verses = parseAlmeidaBook(
      R"({"code":"JHN","chapters":[{"number":3,"verses":[{"number":16,"text":"Porque Deus  amou"}]}]})",
      "JHN.json");
  ASSERT_EQ(verses.size(), 1u);
  EXPECT_EQ(verses[0].book, 43);
  EXPECT_EQ(simplify(verses), (Verses{{3, 16, "Porque Deus amou"}}));
  testing::expectMessage<SourceError>(
      [] { parseAlmeidaBook("{\n\"code\": \"JHN\",\n\"chapters\": [\n}", "JHN.json"); },
      "JHN.json:4: JSON inválido");
  // Here the JSON is well formed and its content is wrong, so the message gives the file and the
  // value but no line.
  testing::expectMessage<SourceError>(
      [] { parseAlmeidaBook(R"({"code":"XXX","chapters":[]})", "XXX.json"); },
      "XXX.json: código de livro desconhecido: \"XXX\"");
  testing::expectMessage<SourceError>(
      [] { parseAlmeidaBook(R"({"code":"JHN","chapters":[{"number":0,"verses":[]}]})", "J.json"); },
      "J.json: capítulo inválido: 0");
}

TEST(TischendorfSource, WordsVersesAndNumbering) {
  // In the last line the first lemma, "εἴ περ", contains a blank, so the lemma has to be read up
  // to the "!" and not up to the next blank.
  const std::string text =
      "JOH 1:39.1 . τί τί I-ASN 5101 τίς ! τίς\n"
      "JOH 1:39.2 . ζητεῖτε; ζητεῖτε; V-PAI-2P 2212 ζητέω ! ζητέω\n"
      "1CO 8:5.3 . εἴπερ εἴπερ COND 1512 εἴ περ ! εἴπερ (I)\n";
  const auto words = parseTischendorf(text, "JOH.txt");
  ASSERT_EQ(words.size(), 3u);
  // The position is the number after the dot in the reference, here 1:39.2.
  EXPECT_EQ(words[1].position, 2);
  // The source gives the bare number; the G is added by the reader.
  EXPECT_EQ(words[1].strong, "G2212");
  EXPECT_EQ(words[0].strong, "G5101");
  EXPECT_EQ(words[2].lemma, "εἴ περ");
  EXPECT_EQ(words[2].book, 46);
  // Words with the same reference are joined by single blanks: the two of John 1:39 make one verse
  // and the one of 1 Corinthians 8:5 another.
  const auto verses = tischendorfVerses(words);
  ASSERT_EQ(verses.size(), 2u);
  EXPECT_EQ(verses[0].text, "τί ζητεῖτε;");

  const Versification map = tischendorfVersification();
  // The edition counts one verse more here, so 39 becomes 38 and 52 becomes 51. Revelation 12:18
  // even changes chapter, to 13:1, and a verse without a rule, like John 3:16, maps to itself.
  EXPECT_EQ(map.toStandard(43, 1, 39), std::make_pair(1, 38));
  EXPECT_EQ(map.toStandard(43, 1, 52), std::make_pair(1, 51));
  EXPECT_EQ(map.toStandard(66, 12, 18), std::make_pair(13, 1));
  EXPECT_EQ(map.toStandard(43, 3, 16), std::make_pair(3, 16));

  // This line lacks the "!" between the two lemmas, so it fails as a whole before its parts are
  // looked at.
  testing::expectMessage<SourceError>(
      [] { parseTischendorf("MT 1:1.1 C Βίβλος Βίβλος N-NSF 976 βίβλος\n", "MT.txt"); },
      "MT.txt:1: linha fora do formato palavra por linha");
  testing::expectMessage<SourceError>(
      [] { parseTischendorf("\nMT 1:x.1 C Β Β N-NSF 976 β ! β\n", "MT.txt"); },
      "MT.txt:2: referência ilegível: 1:x.1");
}

TEST(WlcSource, VersesWordsAndVerseMap) {
  // Exercises what belongs to the verse: the maqqef and the sof pasuq stay, the closing pe and the
  // variant reading in the note do not.
  const std::string osis =
      "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\"><osisText><div>"
      "<chapter osisID=\"Ps.51\"><verse osisID=\"Ps.51.2\"><w lemma=\"b/935\" morph=\"HR/Vqc\">"
      "בְּ/בוֹא</w><seg type=\"x-maqqef\">־</seg><w lemma=\"413\" morph=\"HR\">אֵלָיו</w>"
      "<note type=\"variant\"><rdg><w lemma=\"1\">קרי</w></rdg></note><seg "
      "type=\"x-sof-pasuq\">׃</seg><seg type=\"x-pe\">פ</seg></verse></chapter></div></osisText>"
      "</osis>";
  const WlcBook book = parseWlcBook(osis, "Ps.xml");
  ASSERT_EQ(book.verses.size(), 1u);
  EXPECT_EQ(book.verses[0].book, 19);
  // The verse text loses the slash between prefix and stem, while the word list below keeps it,
  // since the lemma "b/935" is divided at the same place.
  EXPECT_EQ(book.verses[0].text, "בְּבוֹא־אֵלָיו׃");
  // Two and not three: the word inside the variant note must not be counted, or the positions
  // after it would shift.
  ASSERT_EQ(book.words.size(), 2u);
  EXPECT_EQ(book.words[0].text, "בְּ/בוֹא");
  EXPECT_EQ(book.words[0].lemma, "b/935");
  EXPECT_EQ(book.words[1].position, 2);

  // "!a" and "!b" mark halves of one Hebrew verse. A lookup gives a single target for the whole
  // verse, so the halves have to be settled into one answer.
  const Versification map = parseWlcVerseMap(
      "<verseMap><book><verse wlc=\"Ps.51.2\" kjv=\"Ps.51.1\" type=\"full\"/>"
      "<verse wlc=\"Ps.13.6!a\" kjv=\"Ps.13.5\" type=\"partial\"/>"
      "<verse wlc=\"Ps.13.6!b\" kjv=\"Ps.13.6\" type=\"partial\"/>"
      "<verse wlc=\"Isa.63.19!b\" kjv=\"Isa.64.1\" type=\"partial\"/></book></verseMap>",
      "VerseMap.xml");
  // The chapter stays and the verse moves down by one, from 51:2 to 51:1.
  EXPECT_EQ(map.toStandard(19, 51, 2), std::make_pair(51, 1));
  EXPECT_EQ(map.toStandard(19, 13, 6), std::make_pair(13, 5));    // split verse: first half
  EXPECT_EQ(map.toStandard(23, 63, 19), std::make_pair(63, 19));  // only its end moves
  testing::expectMessage<SourceError>(
      [] { parseWlcBook("<osis>\n<verse osisID=\"Gen.1.1\">\n</osis>", "Gen.xml"); },
      "Gen.xml:3: XML inválido: Start-end tags mismatch");
}

}  // namespace
}  // namespace kalamo::pack
