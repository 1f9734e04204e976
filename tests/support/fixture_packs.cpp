/*
 * Writes small content packs to disk and opens them as the study data that tests read. Each write
 * function fills one .db file through a pack writer and ends with finish, and writeFixturePacks
 * runs them all into dataDir/packs. From there installedPackIds lists the files, openPacks turns
 * the ids into clients, and contentStudyData detects what each pack holds and files it in a
 * StudyData. FixturePacks ties the steps together: it writes on construction and builds the study
 * on first use. The two execOnFile functions stand apart and run SQL straight on one file.
 */
#include "support/fixture_packs.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "data/packs/bible_library.h"
#include "data/packs/commentary_pack.h"
#include "data/packs/detect_pack.h"
#include "data/packs/devotional_pack.h"
#include "data/packs/ebook_pack.h"
#include "data/packs/hymnal_pack.h"
#include "data/packs/lexicon_pack.h"
#include "data/packs/topics_pack.h"
#include "pack/writer/bible_writer.h"
#include "pack/writer/book_writer.h"
#include "pack/writer/devotional_writer.h"
#include "pack/writer/hymnal_writer.h"
#include "pack/writer/lexicon_writer.h"

namespace kalamo::testing {

namespace fs = std::filesystem;
using pack::VerseRecord;

namespace {

// Verses numbered as the standard numbering: {book, chapter, verse, text}.
struct Line {
  // Books are counted through the whole Bible: 1 is Genesis, 19 Psalms, 39 Malachi, 40 Matthew, 43
  // John and 45 Romans.
  int book;
  int chapter;
  int verse;
  // Points to a string literal, which lives as long as the program, so a Line owns nothing and can
  // be copied freely.
  const char* text;
};

// For verses whose native number equals the standard one: chapter and verse are written twice,
// first as the reference and then as the native number. {43, 3, 16} becomes the record 43, 3, 16,
// 3, 16. Where the two differ, as in Psalm 23 and Malachi of the Almeida pack, the record must be
// built by hand.
void addAligned(pack::BibleWriter& writer, const std::vector<Line>& lines) {
  for (const Line& l : lines)
    writer.addVerse(VerseRecord{l.book, l.chapter, l.verse, l.chapter, l.verse, l.text});
}

// Creates the directory with any missing parents and accepts one that exists, so each write
// function can run alone or after the others, in any order. The id becomes the file name, as in
// packs/livre.db, and installedPackIds later reads it back from there.
fs::path prepared(const fs::path& packsDir, const std::string& id) {
  fs::create_directories(packsDir);
  return packsDir / (id + ".db");
}

}  // namespace

// The Portuguese text whose numbering is the standard one throughout. It holds 25 verses, the same
// references as the English pack, so either can stand beside the other without gaps. Malachi is
// written with a chapter 4, unlike in the Almeida pack, where those verses are native to chapter
// 3.
void writeLivrePack(const fs::path& packsDir) {
  pack::TranslationInfo info{"livre",
                             "pt",
                             "ltr",
                             "Bíblia Livre",
                             "BLIVRE",
                             "2018",
                             pack::SourceInfo{"CC BY 3.0 BR", "Bíblia Livre (BLIVRE)",
                                              "https://sites.google.com/site/biblialivre/"}};
  // The id given here must equal the one in info: the file name is what openPacks later opens the
  // pack by.
  pack::BibleWriter w(prepared(packsDir, "livre"), info);
  // Only passages are present, not whole books. John has just 3:16 to 3:18, and Romans 8 jumps
  // from verse 1 to 28, so a reader must not take the highest verse number for a count.
  addAligned(
      w,
      {
          {1, 1, 1, "No princípio criou Deus os céus e a terra."},
          {1, 1, 2,
           "E a terra era sem forma e vazia; e havia trevas sobre a face do abismo, e o Espírito "
           "de Deus se movia sobre a face das águas."},
          {1, 1, 3, "E disse Deus: Haja luz; e houve luz."},
          {1, 1, 4, "E viu Deus que a luz era boa; e fez Deus separação entre a luz e as trevas."},
          {1, 1, 5,
           "E chamou Deus à luz Dia, e às trevas chamou Noite: e foi a tarde e a manhã o "
           "primeiro dia."},
          {19, 23, 1, "O SENHOR é o meu pastor; nada me faltará."},
          {19, 23, 2, "Em pastos verdejantes me faz deitar; guia-me junto a águas tranquilas."},
          {19, 23, 3,
           "Restaura a minha alma; guia-me pelas veredas da justiça por amor do seu nome."},
          {19, 23, 4,
           "Ainda que eu ande pelo vale da sombra da morte, não temerei mal algum, porque tu "
           "estás comigo; a tua vara e o teu cajado me consolam."},
          {19, 23, 5,
           "Preparas uma mesa perante mim na presença de meus inimigos; unges minha cabeça com "
           "óleo, meu cálice transborda."},
          {19, 23, 6,
           "Certamente o bem e a bondade me seguirão todos os dias de minha vida; e habitarei na "
           "casa do SENHOR por longos dias."},
          {39, 4, 1,
           "Porque eis que aquele dia vem ardendo como forno; e todos os soberbos, e todos os "
           "que praticam maldade, serão palha."},
          {39, 4, 2,
           "Mas para vós, que temeis o meu nome, nascerá o Sol da justiça, e cura trará em suas "
           "asas."},
          {39, 4, 3,
           "E pisareis os perversos, porque serão cinza debaixo das plantas de vossos pés."},
          {39, 4, 4, "Lembrai-vos da Lei de Moisés meu servo, a qual lhe mandei em Horebe."},
          {39, 4, 5,
           "Eis que eu vos envio o profeta Elias, antes que venha o dia grande e terrível do "
           "SENHOR."},
          {39, 4, 6,
           "E ele converterá o coração dos pais aos filhos, e o coração dos filhos a seus pais."},
          {40, 1, 1, "Livro da genealogia de Jesus Cristo, filho de Davi, filho de Abraão."},
          {40, 1, 2,
           "Abraão gerou a Isaque, e Isaque gerou a Jacó, e Jacó gerou a Judá e a seus irmãos."},
          {40, 1, 3,
           "E Judá gerou de Tamar a Perez e a Zerá; e Perez gerou a Esrom, e Esrom gerou a Arão."},
          {43, 3, 16,
           "Porque Deus amou o mundo de tal maneira, que deu o seu Filho unigênito, para que "
           "todo aquele que nele crê não pereça, mas tenha a vida eterna."},
          {43, 3, 17,
           "Porque Deus não enviou seu Filho ao mundo para que condenasse ao mundo, mas sim para "
           "que o mundo fosse salvo por meio dele."},
          {43, 3, 18,
           "Quem nele crê não é condenado; mas quem não crê já está condenado, porque não creu "
           "no nome do Filho unigênito de Deus."},
          {45, 8, 1,
           "Portanto agora nenhuma condenação há para os que estão em Cristo Jesus, que não "
           "andam segundo a carne, mas sim segundo o Espírito."},
          {45, 8, 28,
           "E sabemos que todas as coisas cooperam para o bem daqueles que amam a Deus, daqueles "
           "que são chamados segundo seu propósito."},
      });
  w.finish();
}

// The pack whose numbering departs from the standard: Psalm 23 has seven native verses for six
// references, and Malachi 4 sits in native chapter 3. It also lacks Matthew 1:3, John 3:18 and
// Romans 8:1, which both other Bibles have, so a comparison of translations meets verses that one
// side does not hold.
void writeAlmeidaPack(const fs::path& packsDir) {
  pack::TranslationInfo info{"almeida",
                             "pt",
                             "ltr",
                             "Almeida 1911",
                             "ALM1911",
                             "1911",
                             pack::SourceInfo{"Domínio público", "Almeida 1911", ""}};
  pack::BibleWriter w(prepared(packsDir, "almeida"), info);
  // Genesis is numbered as the standard, so it goes in directly. The passages are added in book
  // order, which is why the aligned verses are split in two calls around the psalm and Malachi.
  addAligned(
      w,
      {
          {1, 1, 1, "No principio creou Deus os céus e a terra."},
          {1, 1, 2,
           "E a terra era sem fórma e vazia; e havia trevas sobre a face do abysmo; e o Espirito "
           "de Deus se movia sobre a face das aguas."},
          {1, 1, 3, "E disse Deus: Haja luz. E houve luz."},
          {1, 1, 4, "E viu Deus que era boa a luz: e fez Deus separação entre a luz e as trevas."},
          {1, 1, 5,
           "E Deus chamou á luz Dia; e ás trevas chamou Noite. E foi a tarde e a manhã o dia "
           "primeiro."},
      });
  // Psalm 23: the title is native verse 1, so native verses 1 and 2 are reference verse 1.
  const std::vector<const char*> psalm = {
      "Psalmo de David.",
      "O Senhor é o meu pastor: nada me faltará.",
      "Deitar-me faz em verdes pastos, guia-me mansamente a aguas tranquillas.",
      "Refrigera a minha alma: guia-me pelas veredas da justiça por amor do seu nome.",
      "Ainda que eu andasse pelo valle da sombra da morte, não temeria mal algum, porque tu "
      "estás commigo: a tua vara e o teu cajado me consolam.",
      "Preparas uma mesa perante mim na presença dos meus inimigos, unges a minha cabeça com "
      "oleo, o meu calix trasborda.",
      "Certamente que a bondade e a misericordia me seguirão todos os dias da minha vida: e "
      "habitarei na casa do Senhor por longos dias."};
  // The reference verse is one behind the native verse but never below 1. Native 1, the title,
  // gives max(1, 0) = 1; native 2 gives 1 as well; native 7 gives 6. The text is at native - 1
  // because the vector starts at zero. The cast keeps the comparison between signed numbers.
  for (int native = 1; native <= static_cast<int>(psalm.size()); ++native)
    w.addVerse(VerseRecord{19, 23, std::max(1, native - 1), 23, native, psalm[native - 1]},
               /*join=*/false);
  // Malachi 4 is native Malachi 3:19-24.
  const std::vector<const char*> malachi = {
      "Porque eis que aquelle dia vem ardendo como forno; todos os soberbos, e todos os que "
      "commettem impiedade, serão como palha.",
      "Mas para vós, os que temeis o meu nome, nascerá o sol da justiça, e saude trará debaixo "
      "das suas azas.",
      "E pisareis os impios, porque se farão cinza debaixo das plantas de vossos pés.",
      "Lembrae-vos da lei de Moysés, meu servo, a qual lhe mandei em Horeb para todo o Israel.",
      "Eis que eu vos envio o propheta Elias, antes que venha o grande e terrivel dia do "
      "Senhor.",
      "E converterá o coração dos paes aos filhos, e o coração dos filhos a seus paes."};
  // The index sets both numbers: i = 0 is reference 4:1 and native 3:19, and i = 5 is reference
  // 4:6 and native 3:24. Adding or dropping a text in the vector shifts all those after it.
  for (int i = 0; i < static_cast<int>(malachi.size()); ++i)
    w.addVerse(VerseRecord{39, 4, i + 1, 3, 19 + i, malachi[i]});
  // Back to verses whose two numbers agree. The book numbers go on rising after Malachi, from 40
  // to 45.
  addAligned(
      w,
      {
          {40, 1, 1, "Livro da geração de Jesus Christo, Filho de David, Filho de Abrahão."},
          {40, 1, 2,
           "Abrahão gerou a Isaac; e Isaac gerou a Jacob; e Jacob gerou a Judah e a seus irmãos;"},
          {43, 3, 16,
           "Porque Deus amou o mundo de tal maneira que deu o seu Filho unigenito, para que todo "
           "aquelle que n'elle crê não pereça, mas tenha a vida eterna."},
          {43, 3, 17,
           "Porque Deus enviou o seu Filho ao mundo, não para que condemnasse o mundo, mas para "
           "que o mundo fosse salvo por elle."},
          {45, 8, 28,
           "E sabemos que todas as coisas contribuem juntamente para bem d'aquelles que amam a "
           "Deus, d'aquelles que são chamados por seu proposito."},
      });
  w.finish();
}

// The English Bible, and the one pack here with cross references. A row there gives the source
// verse, then the target's book, chapter, first and last verse, and the votes: {1, 1, 1, 43, 1, 1,
// 3, 400} leads from Genesis 1:1 to John 1:1-3 with 400 votes. A target of one verse repeats its
// number. The two targets tied at 120 are listed as book 62 before book 45, so the order of
// insertion differs from that of the books.
void writeWebPack(const fs::path& packsDir) {
  pack::TranslationInfo info{
      "web",
      "en",
      "ltr",
      "World English Bible",
      "WEB",
      "2020",
      pack::SourceInfo{"Public Domain", "World English Bible", "https://ebible.org/web/"}};
  pack::BibleWriter w(prepared(packsDir, "web"), info);
  // Covers the same 25 references as the Livre pack. The typographic quotes and apostrophes take
  // several bytes each in UTF-8, so offsets into these texts must not be counted as if one
  // character were one byte.
  addAligned(
      w,
      {
          {1, 1, 1, "In the beginning, God created the heavens and the earth."},
          {1, 1, 2,
           "The earth was formless and empty. Darkness was on the surface of the deep and God’s "
           "Spirit was hovering over the surface of the waters."},
          {1, 1, 3, "God said, “Let there be light,” and there was light."},
          {1, 1, 4,
           "God saw the light, and saw that it was good. God divided the light from the "
           "darkness."},
          {1, 1, 5,
           "God called the light “day”, and the darkness he called “night”. There was evening "
           "and there was morning, the first day."},
          {19, 23, 1, "Yahweh is my shepherd; I shall lack nothing."},
          {19, 23, 2, "He makes me lie down in green pastures. He leads me beside still waters."},
          {19, 23, 3,
           "He restores my soul. He guides me in the paths of righteousness for his name’s "
           "sake."},
          {19, 23, 4,
           "Even though I walk through the valley of the shadow of death, I will fear no evil, "
           "for you are with me. Your rod and your staff, they comfort me."},
          {19, 23, 5,
           "You prepare a table before me in the presence of my enemies. You anoint my head with "
           "oil. My cup runs over."},
          {19, 23, 6,
           "Surely goodness and loving kindness shall follow me all the days of my life, and I "
           "will dwell in Yahweh’s house forever."},
          {39, 4, 1,
           "For behold, the day comes, burning like a furnace; and all the proud, and all who "
           "work wickedness, will be stubble."},
          {39, 4, 2,
           "But to you who fear my name shall the sun of righteousness arise with healing in its "
           "wings."},
          {39, 4, 3,
           "You shall tread down the wicked; for they will be ashes under the soles of your "
           "feet."},
          {39, 4, 4, "Remember the law of Moses my servant, which I commanded to him in Horeb."},
          {39, 4, 5,
           "Behold, I will send you Elijah the prophet before the great and terrible day of "
           "Yahweh comes."},
          {39, 4, 6,
           "He will turn the hearts of the fathers to the children, and the hearts of the "
           "children to their fathers."},
          {40, 1, 1,
           "The book of the genealogy of Jesus Christ, the son of David, the son of Abraham."},
          {40, 1, 2,
           "Abraham became the father of Isaac. Isaac became the father of Jacob. Jacob became "
           "the father of Judah and his brothers."},
          {40, 1, 3,
           "Judah became the father of Perez and Zerah by Tamar. Perez became the father of "
           "Hezron. Hezron became the father of Ram."},
          {43, 3, 16,
           "For God so loved the world, that he gave his only born Son, that whoever believes in "
           "him should not perish, but have eternal life."},
          {43, 3, 17,
           "For God didn’t send his Son into the world to judge the world, but that the world "
           "should be saved through him."},
          {43, 3, 18,
           "He who believes in him is not judged. He who doesn’t believe has been judged "
           "already, because he has not believed in the name of the one and only Son of God."},
          {45, 8, 1,
           "There is therefore now no condemnation to those who are in Christ Jesus, who don’t "
           "walk according to the flesh, but according to the Spirit."},
          {45, 8, 28,
           "We know that all things work together for good for those who love God, for those "
           "who are called according to his purpose."},
      });
  // Genesis 1:1 and John 3:16; two targets of John 3:16 share their votes.
  for (const pack::CrossReference& r : std::vector<pack::CrossReference>{
           {1, 1, 1, 43, 1, 1, 3, 400},
           {1, 1, 1, 58, 11, 3, 3, 264},
           {1, 1, 1, 19, 33, 6, 9, 100},
           {43, 3, 16, 62, 4, 9, 9, 120},
           {43, 3, 16, 45, 5, 8, 8, 120},
           {43, 3, 16, 43, 1, 14, 14, 90},
       })
    w.addCrossReference(r);
  w.finish();
}

// Three tables that refer to each other: words as they stand in a verse, dictionary entries found
// by the word's number, and descriptions found by its grammar code. The links are incomplete on
// purpose of coverage: H8064, H0853 and G3588, among others, have words but no entry, so a reader
// must cope with a lookup that finds nothing.
void writeLexiconPack(const fs::path& packsDir) {
  pack::ResourceInfo info{
      "lexicon",
      "Léxico hebraico e grego",
      pack::SourceInfo{"CC BY 4.0", "Open Scriptures Hebrew Bible; STEPBible.org", ""},
      {}};
  // A word row starts with book, chapter, verse and its position, which restarts at 1 in each
  // verse. After the number comes the breakdown of a compound, empty for a simple word: the first
  // word is H7225, with H9003/H7225 as its parts. Both "/" and " + " occur as separators there.
  // The gloss may be empty, as for the fourth word, or a bare "-" where the Greek article is not
  // translated.
  pack::LexiconWriter w(prepared(packsDir, "lexicon"), info);
  for (const pack::LexiconWord& word : std::vector<pack::LexiconWord>{
           {1, 1, 1, 1, "בְּרֵאשִׁית", "bereshit", "in the beginning", "H7225", "H9003/H7225",
            "HR/Ncfsa"},
           {1, 1, 1, 2, "בָּרָא", "bara", "created", "H1254a", "", "HVqp3ms"},
           {1, 1, 1, 3, "אֱלֹהִים", "elohim", "God", "H0430", "", "HNcmpa"},
           {1, 1, 1, 4, "אֵת", "et", "", "H0853", "", "HTo"},
           {1, 1, 1, 5, "הַשָּׁמַיִם", "hashamayim", "the heavens", "H8064", "H9009/H8064", "HTd/Ncmpa"},
           {1, 1, 1, 6, "וְאֵת", "veet", "and", "H0853", "H9002 + H0853", "HC/To"},
           {1, 1, 1, 7, "הָאָרֶץ", "haarets", "the earth", "H0776", "H9009/H0776", "HTd/Ncbsa"},
           {1, 1, 2, 1, "וְהָאָרֶץ", "vehaarets", "and the earth", "H0776", "H9002/H9009/H0776",
            "HC/Td/Ncbsa"},
           {43, 3, 16, 1, "Οὕτως", "houtōs", "thus", "G3779", "", "ADV"},
           {43, 3, 16, 2, "γὰρ", "gar", "for", "G1063", "", "CONJ"},
           {43, 3, 16, 3, "ἠγάπησεν", "ēgapēsen", "loved", "G0025", "", "V-AAI-3S"},
           {43, 3, 16, 4, "ὁ", "ho", "-", "G3588", "", "T-NSM"},
           {43, 3, 16, 5, "θεὸς", "theos", "God", "G2316", "", "N-NSM"},
           {43, 3, 16, 6, "τὸν", "ton", "the", "G3588", "", "T-ASM"},
           {43, 3, 16, 7, "κόσμον", "kosmon", "world", "G2889", "", "N-ASM"},
           {62, 4, 8, 1, "ὁ", "ho", "-", "G3588", "", "T-NSM"},
           {62, 4, 8, 2, "θεὸς", "theos", "God", "G2316", "", "N-NSM"},
           {62, 4, 8, 3, "ἀγάπη", "agapē", "love", "G0026", "", "N-NSF"},
           {62, 4, 8, 4, "ἐστίν", "estin", "is", "G1510", "", "V-PAI-3S"},
       })
    w.addWord(word);
  for (const pack::LexiconEntry& e : std::vector<pack::LexiconEntry>{
           {"H7225", "רֵאשִׁית", "reshith", "n-f", "beginning", "the first, in place, time, order"},
           {"H1254a", "בָּרָא", "bara", "v", "to create", "to shape, fashion, create"},
           {"H0430", "אֱלֹהִים", "elohim", "n-m", "God", "rulers, judges; the true God"},
           {"H0776", "אֶרֶץ", "erets", "n-f", "earth", "land, earth, ground"},
           {"G0025", "ἀγαπάω", "agapaō", "v", "to love", "to love, to be full of good-will"},
           {"G2316", "θεός", "theos", "n-m", "God", "a deity; the supreme Divinity"},
           {"G2889", "κόσμος", "kosmos", "n-m", "world", "orderly arrangement; the world"},
       })
    w.addEntry(e);
  // The code must match the last field of a word character for character. Five codes are
  // described; others used above, such as HTo and ADV, have no description, so those words resolve
  // to none.
  w.addMorphology("HR/Ncfsa", "preposition + noun common feminine singular absolute");
  w.addMorphology("HVqp3ms", "verb qal perfect 3rd person masculine singular");
  w.addMorphology("HNcmpa", "noun common masculine plural absolute");
  w.addMorphology("V-AAI-3S", "verb aorist active indicative 3rd person singular");
  w.addMorphology("N-NSM", "noun nominative singular masculine");
  w.finish();
}

// One pack holds both languages. January 1 has morning and evening in English and Portuguese,
// while January 2 exists in English alone, so asking for Portuguese on that day finds no reading.
// The id spurgeon also matters to contentStudyData, which ranks it ahead of the other devotionals.
void writeDevotionalPack(const fs::path& packsDir) {
  pack::ResourceInfo info{
      "spurgeon",
      "Dia a Dia",
      pack::SourceInfo{"Domínio público", "C. H. Spurgeon, Morning and Evening", ""},
      {{"author", "C. H. Spurgeon"}, {"languages", "en, pt"}}};
  pack::DevotionalWriter w(prepared(packsDir, "spurgeon"), info);
  using pack::DevotionalReading;
  // Added evening first, so that the order of the results comes from the reader.
  w.addReading(DevotionalReading{1,
                                 1,
                                 "en",
                                 "evening",
                                 22,
                                 1,
                                 4,
                                 4,
                                 "We will be glad and rejoice in thee.",
                                 {"We will be glad and rejoice in thee.",
                                  "We will not open the gates of the year to the notes of the "
                                  "sackbut, but to the sweet strains of the harp of joy."},
                                 {0}});
  // The final list holds indexes, from zero, of the paragraphs that quote the verse: {1} marks the
  // second paragraph here, which repeats the verse text, while the evening readings open with the
  // quotation and use {0}. An index must stay inside the paragraph list, so moving a paragraph
  // means changing it. The passage, 6, 5, 12 with no last verse, is Joshua 5:12.
  w.addReading(DevotionalReading{1,
                                 1,
                                 "en",
                                 "morning",
                                 6,
                                 5,
                                 12,
                                 std::nullopt,
                                 "They did eat of the fruit of the land of Canaan that year.",
                                 {"Israel’s weary wanderings were all over, and the promised rest "
                                  "was attained.",
                                  "They did eat of the fruit of the land of Canaan that year."},
                                 {1}});
  // Month, day and period equal those of the first reading, and the language alone tells them
  // apart. The passage is a single verse written as a range, 4 to 4, where the morning reading
  // leaves the last verse unset; both forms mean one verse.
  w.addReading(DevotionalReading{1,
                                 1,
                                 "pt",
                                 "evening",
                                 22,
                                 1,
                                 4,
                                 4,
                                 "Em ti nos regozijaremos e nos alegraremos.",
                                 {"Em ti nos regozijaremos e nos alegraremos.",
                                  "Não abriremos as portas do ano ao som da trombeta, mas às "
                                  "doces notas da harpa da alegria."},
                                 {0}});
  w.addReading(DevotionalReading{1,
                                 1,
                                 "pt",
                                 "morning",
                                 6,
                                 5,
                                 12,
                                 std::nullopt,
                                 "Comeram do fruto da terra de Canaã naquele ano.",
                                 {"As cansativas peregrinações de Israel tinham terminado, e o "
                                  "descanso prometido fora alcançado.",
                                  "Comeram do fruto da terra de Canaã naquele ano."},
                                 {1}});
  // No paragraph quotes the verse here, so the index list is empty. Unlike January 1, this day is
  // added morning first.
  w.addReading(DevotionalReading{1,
                                 2,
                                 "en",
                                 "morning",
                                 51,
                                 4,
                                 2,
                                 std::nullopt,
                                 "Continue in prayer.",
                                 {"It is interesting to remark how large a portion of Sacred "
                                  "Writ is occupied with the subject of prayer."},
                                 {}});
  // With neither verse set, the passage is the whole of Psalm 23. Code that prints the reference
  // has to handle a chapter without verses.
  w.addReading(DevotionalReading{1,
                                 2,
                                 "en",
                                 "evening",
                                 19,
                                 23,
                                 std::nullopt,
                                 std::nullopt,
                                 "The Lord is my shepherd.",
                                 {"The Lord is my shepherd; I shall not want."},
                                 {0}});
  w.finish();
}

// The numbers 1, 23, 230 and 456 leave gaps, so a hymn's number is not its position in the list.
// 23 is also the beginning of 230, which makes an exact match on the number differ from a match on
// its prefix.
void writeHymnalPack(const fs::path& packsDir) {
  pack::ResourceInfo info{"hinos",
                          "Christ in Song (amostra)",
                          pack::SourceInfo{"Domínio público", "Christ in Song (1908)", ""},
                          {}};
  pack::HymnalWriter w(prepared(packsDir, "hinos"), info);
  using pack::Stanza;
  w.addHymn(pack::Hymn{
      1,
      "Holy, Holy, Holy",
      "",
      "",
      "Reginald Heber",
      {Stanza{"verse",
              {"Holy, holy, holy! Lord God Almighty!",
               "Early in the morning our song shall rise to Thee;",
               "Holy, holy, holy, merciful and mighty!", "God in three Persons, blessed Trinity!"},
              1}}});
  // Two stanzas of the same kind, told apart by the number in the last field, which follows the
  // order of singing.
  w.addHymn(pack::Hymn{
      23,
      "Amazing Grace",
      "",
      "",
      "John Newton",
      {Stanza{"verse",
              {"Amazing grace! how sweet the sound,", "That saved a wretch like me!",
               "I once was lost, but now am found,", "Was blind, but now I see."},
              1},
       Stanza{"verse",
              {"’Twas grace that taught my heart to fear,", "And grace my fears relieved;",
               "How precious did that grace appear", "The hour I first believed!"},
              2}}});
  // Its stanza has six lines where the other verses have four, so a layout cannot count on a fixed
  // length.
  w.addHymn(
      pack::Hymn{230,
                 "Rock of Ages",
                 "",
                 "",
                 "Augustus Toplady",
                 {Stanza{"verse",
                         {"Rock of Ages, cleft for me,", "Let me hide myself in Thee;",
                          "Let the water and the blood,", "From Thy wounded side which flowed,",
                          "Be of sin the double cure,", "Save from wrath and make me pure."},
                         1}}});
  // The first stanza is a label with the name of the tune, not sung text, so whoever wants the
  // opening line must pass over it to the verse. Label and chorus carry no number; verses do.
  w.addHymn(pack::Hymn{
      456,
      "It Is Well with My Soul",
      "",
      "",
      "Horatio G. Spafford",
      {Stanza{"label", {"Ville du Havre"}, std::nullopt},
       Stanza{
           "verse",
           {"When peace, like a river, attendeth my way,", "When sorrows like sea billows roll;",
            "Whatever my lot, Thou hast taught me to say,", "It is well, it is well with my soul."},
           1},
       Stanza{"chorus",
              {"It is well with my soul,", "It is well, it is well with my soul."},
              std::nullopt}}});
  w.finish();
}

// The sections form a flat list in reading order, and the number after the title is the depth: a
// section at 1 belongs to the nearest one at 0 before it. Question 1 is thus under Parte I, and
// questions 2 and 3 under Parte II. Reordering the calls would move questions to another part.
void writeBookPack(const fs::path& packsDir) {
  // The series is present but empty, so a reader must tell an empty value from a missing key. The
  // language key is lang here, while the devotional uses languages.
  pack::ResourceInfo info{
      "catecismo",
      "Breve Catecismo de Westminster",
      pack::SourceInfo{"Domínio público", "Assembleia de Westminster (1647)", ""},
      {{"author", "Assembleia de Westminster"},
       {"lang", "pt"},
       {"year", "1647"},
       {"series", ""},
       {"description", "Perguntas e respostas sobre a fé cristã."}}};
  pack::BookWriter w(prepared(packsDir, "catecismo"), info);
  using pack::Block;
  // A part has a title and no blocks of its own, so a section with an empty body is valid.
  w.addSection(pack::Section{"Parte I: O que devemos crer", 0, {}});
  // Shows three of the block kinds: h for the question, p for prose and v for verse. The line
  // breaks inside the v block are part of its content, and its last line is the Bible reference;
  // joining the lines would lose both.
  w.addSection(pack::Section{
      "Pergunta 1",
      1,
      {Block{"h", "Qual é o fim principal do homem?"},
       Block{"p", "O fim principal do homem é glorificar a Deus e gozá-lo para sempre."},
       Block{"v",
             "Portanto, quer comais quer bebais,\nfazei tudo para glória de Deus.\n1 Coríntios "
             "10:31"}}});
  w.addSection(pack::Section{"Parte II: As Escrituras", 0, {}});
  w.addSection(pack::Section{
      "Pergunta 2",
      1,
      {Block{"h", "Que regra deu Deus para nos dirigir?"},
       Block{"p",
             "A Palavra de Deus, que se acha nas Escrituras do Antigo e do Novo Testamento, é a "
             "única regra para nos dirigir em como devemos glorificar a Deus e gozá-lo."},
       Block{"q", "Toda a Escritura é divinamente inspirada e proveitosa para ensinar."}}});
  // Has no h block, unlike the first two questions, so the question's text cannot be taken for
  // granted.
  w.addSection(pack::Section{
      "Pergunta 3",
      1,
      {Block{"p",
             "As Escrituras ensinam principalmente o que o homem deve crer acerca de Deus, e o "
             "dever que Deus requer do homem."}}});
  w.finish();
}

// Runs one or more statements separated by semicolons and throws with SQLite's message on failure.
// Execution stops at the first error, and statements before it stay applied unless the SQL opens
// its own transaction. Opening creates a file that does not exist, so a mistyped path yields a new
// empty database and not the exception below.
void execOnFile(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it must be closed all the
    // same; closing a null one does nothing.
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file.string());
  }
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is allocated by SQLite and null on success. It is copied before being freed, and
  // the throw waits until the handle is closed, so a failing statement leaks neither.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(message);
}

// Runs a single statement with the text bound to its first parameter, so quotes, zero bytes or
// very long content need no escaping. Only the first statement in sql is compiled; anything after
// it is ignored. Each step runs only if the one before succeeded, and all paths meet at the same
// cleanup.
void execOnFile(const fs::path& file, const std::string& sql, std::string_view text) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_open(file.c_str(), &db);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_bind_text64(statement, 1, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  // One step must finish the statement. One that returns a row gives SQLITE_ROW, which counts as
  // an error here, so this overload suits writes and not queries.
  if (rc == SQLITE_OK) rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
  // Read before the cleanup, because the message belongs to the connection and is gone once that
  // is closed. The statement is finalized before closing, since SQLite refuses to close a
  // connection with a live statement; finalizing null, after a failed prepare, is harmless.
  const std::string message = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(message);
}

// Takes the data directory, not the packs directory, and adds "packs" itself, the same place
// installedPackIds looks in. The order of the calls has no effect on the list of ids, which is
// sorted when read.
void writeFixturePacks(const fs::path& dataDir) {
  const fs::path packs = dataDir / "packs";
  writeLivrePack(packs);
  writeAlmeidaPack(packs);
  writeWebPack(packs);
  writeLexiconPack(packs);
  writeDevotionalPack(packs);
  writeHymnalPack(packs);
  writeBookPack(packs);
}

// Lists the ids in dataDir/packs by file name, without opening anything. For the fixtures that
// gives almeida, catecismo, hinos, lexicon, livre, spurgeon, web.
std::vector<std::string> installedPackIds(const fs::path& dataDir) {
  std::vector<std::string> ids;
  std::error_code ec;
  // With the error code, a missing or unreadable directory gives an empty loop and so an empty
  // list, not an exception. Files with other extensions, such as a journal beside a database, are
  // passed over.
  for (const auto& entry : fs::directory_iterator(dataDir / "packs", ec))
    if (entry.path().extension() == ".db") ids.push_back(entry.path().stem().string());
  // A directory is read in no defined order. Sorting makes it the same on each machine, which
  // matters because contentStudyData keeps the first of two rival packs.
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Returns one client per id in the order given, and contentStudyData depends on that order. The
// clients are opened through the databases passed in, which the caller owns.
std::vector<std::shared_ptr<data::DatabaseClient>> openPacks(host::Databases& databases,
                                                             const std::vector<std::string>& ids) {
  std::vector<std::shared_ptr<data::DatabaseClient>> clients;
  for (const std::string& id : ids)
    clients.push_back(data::DatabaseClient::openPack(databases, id));
  return clients;
}

// Sorts opened packs into the study by what detectPack finds inside them, not by file name. The
// order of packs matters: the first lexicon wins, the first of two resources with the same kind
// and id wins, and all lists but the devotionals keep it. Packs that are neither Bible nor
// resource are left out without an error.
data::StudyData contentStudyData(const std::vector<std::shared_ptr<data::DatabaseClient>>& packs) {
  data::StudyData study;
  std::vector<std::shared_ptr<data::DatabaseClient>> bibles;
  // Keys join kind and id, so a hymnal and a book may share an id, while a second hymnal with that
  // id is dropped.
  std::set<std::string> seenResources;
  for (const auto& db : packs) {
    const data::DetectedPack detected = data::detectPack(*db);
    if (detected.isBible()) {
      bibles.push_back(db);
      continue;
    }
    if (!detected.isResource()) continue;
    const data::ResourceInfo& info = detected.resource;
    // Handled before the duplicate check because the study has one slot for a lexicon, whatever
    // its id. A second lexicon is ignored.
    if (info.kind == "lexicon") {
      if (!study.lexicon) study.lexicon = std::make_shared<data::LexiconPack>(db, info);
      continue;
    }
    // insert reports false when the key was already there. A resource of a kind not listed below
    // matches no branch and is left out.
    if (!seenResources.insert(info.kind + "/" + info.id).second) continue;
    if (info.kind == "devotional")
      study.devotionals.push_back(std::make_shared<data::DevotionalPack>(db, info));
    else if (info.kind == "hymnal")
      study.hymnals.push_back(std::make_shared<data::HymnalPack>(db, info));
    else if (info.kind == "book")
      study.ebooks.push_back(std::make_shared<data::EbookPack>(db, info));
    else if (info.kind == "commentary")
      study.commentaries.push_back(std::make_shared<data::CommentaryPack>(db, info));
    else if (info.kind == "topics")
      study.topics.push_back(std::make_shared<data::TopicsPack>(db, info));
  }
  // spurgeon, dailylight and checkbook first, then by id.
  const auto rank = [](const std::string& id) {
    // The rank is the position in this list: spurgeon 0, dailylight 1, checkbook 2. For any other
    // id, find returns the end, so all of those share rank 3.
    const std::vector<std::string> first = {"spurgeon", "dailylight", "checkbook"};
    const auto it = std::find(first.begin(), first.end(), id);
    return static_cast<int>(it - first.begin());
  };
  std::stable_sort(study.devotionals.begin(), study.devotionals.end(),
                   [&](const auto& a, const auto& b) {
                     // Rank decides first and the id breaks ties, so the packs of rank 3 come out
                     // in alphabetical order after the three named ones.
                     const int ra = rank(a->id());
                     const int rb = rank(b->id());
                     return ra != rb ? ra < rb : a->id() < b->id();
                   });
  // Opened after the loop, once the Bibles are all collected, because the library takes them
  // together. They arrive in the order of packs: almeida, livre, web for the fixtures.
  study.bible = data::BibleLibrary::open(bibles);
  return study;
}

// Writes the files before any method can be called, so open and study always find them in place.
FixturePacks::FixturePacks() { writeFixturePacks(dir_.path()); }

// Reads the directory on each call, so a pack written or removed since the last one is taken into
// account. Each call asks for new clients over the databases the fixture holds.
std::vector<std::shared_ptr<data::DatabaseClient>> FixturePacks::open() {
  return openPacks(databases_, installedPackIds(dir_.path()));
}

// Built on the first call and kept, so later calls return the same object, with any changes a test
// made to it. Packs changed on disk must be changed before that first call to be seen here. The
// reference is valid as long as the fixture lives.
data::StudyData& FixturePacks::study() {
  if (!study_) study_ = std::make_unique<data::StudyData>(contentStudyData(open()));
  return *study_;
}

}  // namespace kalamo::testing
