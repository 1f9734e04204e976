/*
 * Writes small Bible and lexicon packs to disk and assembles the StudyDesk that opens them. The
 * constructor works in a fixed order: write the packs, open them as study data, then create the
 * user database and attach the repositories to data_. The verse numbers, votes and word counts
 * chosen here are what the tests assert, so changing one means changing the tests.
 */
#include "passage_support.h"

#include "pack/writer/bible_writer.h"
#include "pack/writer/lexicon_writer.h"

namespace kalamo::testing {

namespace fs = std::filesystem;

namespace {

// Adds the verses from "from" to "to", both included; each text ends in its verse number, as in
// "οὕτως 16", so a test can tell which row it got.
void addVerses(pack::BibleWriter& w, int book, int chapter, int from, int to,
               const std::string& prefix) {
  for (int v = from; v <= to; ++v)
    w.addVerse({book, chapter, v, chapter, v, prefix + " " + std::to_string(v)});
}

}  // namespace

void writeGiovanniPack(const fs::path& packsDir) {
  pack::BibleWriter w(packsDir / "giovanni.db",
                      {"giovanni", "it", "ltr", "Diodati", "DIO", "1649",
                       pack::SourceInfo{"Pubblico dominio", "Giovanni Diodati", ""}});
  // Padded to at least 320 bytes; its two accented letters take two bytes each, so that is 318
  // UTF-16 units or more, and the 240-unit cut of the word study must apply.
  std::string long1 =
      "Perciocchè Iddio ha tanto amato il mondo, ch'egli ha dato il suo unigenito Figliuolo, "
      "acciocchè chiunque crede in lui non perisca, ma abbia vita eterna.";
  while (long1.size() < 320) long1 += " Iddio ama il mondo.";
  w.addVerse({43, 3, 16, 3, 16, long1});
  w.addVerse({43, 3, 17, 3, 17, "Perciocchè Iddio non ha mandato il suo Figliuolo nel mondo."});
  // Romans is added before John with the same 80 votes, so a test that gets John first knows that
  // insertion order didn't settle the tie.
  for (const pack::CrossReference& r : std::vector<pack::CrossReference>{
           {43, 3, 16, 1, 1, 1, 1, 50},
           {43, 3, 16, 45, 8, 28, 28, 80},
           {43, 3, 16, 43, 3, 17, 18, 80},
           {43, 3, 16, 69, 1, 1, 1, 5},
       })
    w.addCrossReference(r);
  w.finish();
}

void writeSourceTextPacks(const fs::path& packsDir) {
  {
    pack::BibleWriter w(packsDir / "tischendorf.db",
                        {"tischendorf", "grc", "ltr", "Tischendorf", "TIS", "1872",
                         pack::SourceInfo{"Domínio público", "Tischendorf 8th ed.", ""}});
    addVerses(w, 40, 1, 1, 1, "βίβλος");
    addVerses(w, 43, 3, 16, 18, "οὕτως");
    w.finish();
  }
  pack::BibleWriter w(packsDir / "codex.db",
                      {"codex", "hbo", "rtl", "Westminster Leningrad Codex", "WLC", "2016",
                       pack::SourceInfo{"Domínio público", "WLC", ""}});
  addVerses(w, 1, 1, 1, 5, "בְּרֵאשִׁית");
  addVerses(w, 19, 23, 1, 6, "מִזְמוֹר");
  w.finish();
}

void writeWordStudyLexicon(const fs::path& packsDir) {
  pack::LexiconWriter w(packsDir / "lexicon2.db",
                        {"lexicon2",
                         "Léxico de estudo",
                         pack::SourceInfo{"CC BY 4.0", "Léxico de teste", ""},
                         {{"text_name_grc", "Textus Receptus (grego)"}}});
  w.addWord({31, 1, 1, 1, "חֲזוֹן", "chazon", "vision", "G9999", "", "N"});
  w.addWord(
      {43, 3, 16, 1, "Οὕτως", "houtos", "thus", "G9999", "G9999 + G2316/G2316 + G0025", "ADV"});
  w.addWord({43, 3, 16, 2, "γὰρ", "gar", "for", "G1063", "", "CONJ"});
  // i / 50 and i % 50 spread 250 words over chapters 1 to 5, verses 1 to 50, one word each: i =
  // 249 gives 5:50. The total must stay above 200 for the page limit to show.
  for (int i = 0; i < 250; ++i)
    w.addWord({40, 1 + i / 50, 1 + i % 50, 1, "λόγος", "logos", "word", "G9999", "", "N"});
  w.addEntry({"G9999", "λόγος", "logos", "n-m", "word", "a word"});
  w.addEntry({"G2316", "θεός", "theos", "n-m", "God", "a deity"});
  w.addEntry({"G0025", "ἀγαπάω", "agapao", "v", "to love", "to love"});
  w.finish();
}

StudyDesk::StudyDesk() {
  writeGiovanniPack(packs_.packsDir());
  writeSourceTextPacks(packs_.packsDir());
  writeWordStudyLexicon(packs_.packsDir());
  // Packs are opened while KALAMO_DATA_DIR still names the packs' data directory.
  data_ = packs_.study();
  // Gets no repositories: the ones created below go to data_ only.
  wordStudy_ = contentStudyData(openPacks(packs_.databases(), {"lexicon2", "livre", "giovanni"}));
  user_ = std::make_unique<UserDb>();
  data_.notes =
      std::make_shared<data::NotesRepo>(user_->client(), clock_.clock(), sequentialIds("note"));
  data_.marks = std::make_shared<data::MarksRepo>(user_->client(), clock_.clock());
  data_.textMarks =
      std::make_shared<data::TextMarksRepo>(user_->client(), clock_.clock(), sequentialIds("tm"));
  data_.ink =
      std::make_shared<data::InkRepo>(user_->client(), clock_.clock(), sequentialIds("ink"));
}

}  // namespace kalamo::testing
