/*
 * Writes four small packs into a directory, each through its own writer: create it with the pack's
 * details, add rows, then finish. The rows are chosen for the branches of the home stories: which
 * words can be picked, which hymns must be passed over, and which chapters exist for a given day.
 * Tests compare texts and positions built from these rows, so changing a row, or the order in
 * which rows are added, changes their expected values.
 */
#pragma once
// Packs that the home-screen tests add beside the fixture packs:
//   bpm             (pt) João 3:16, the first verse of every psalm, Provérbios 1-31:1-2
//   lexico-marcado  a lexicon whose entries carry tagged parts of speech (G:V, G:N-M, ...) for
//                   João 3:16; it sorts before the fixture lexicon, so it is the one used
//   checkbook       a devotional with a single Portuguese reading on 1 January
//   abc             a hymnal whose only sung stanza is a chorus, after a label and an empty verse

#include <filesystem>
#include <string>

#include "pack/writer/bible_writer.h"
#include "pack/writer/devotional_writer.h"
#include "pack/writer/hymnal_writer.h"
#include "pack/writer/lexicon_writer.h"

namespace kalamo::testing {

// The directory is created when missing. The packs are independent of each other, and each writer
// lives in its own block, so it is destroyed before the next one starts.
inline void writeHomePacks(const std::filesystem::path& packsDir) {
  namespace fs = std::filesystem;
  fs::create_directories(packsDir);
  const pack::SourceInfo free{"Domínio público", "", ""};
  {
    pack::BibleWriter w(packsDir / "bpm.db",
                        {"bpm", "pt", "ltr", "Bíblia para Todos", "BPM", "2024", free});
    w.addVerse({43, 3, 16, 3, 16, "Deus amou tanto o mundo que deu o seu único Filho."});
    // One verse for each of the 150 psalms, so whichever psalm a day asks for is found, with a
    // range of a single verse.
    for (int psalm = 1; psalm <= 150; ++psalm)
      w.addVerse({19, psalm, 1, psalm, 1, "Salmo " + std::to_string(psalm) + ", versículo 1."});
    // Proverbs has 31 chapters, one for each possible day of the month; two verses in each make
    // 62.
    for (int chapter = 1; chapter <= 31; ++chapter)
      for (int verse = 1; verse <= 2; ++verse)
        w.addVerse({20, chapter, verse, chapter, verse,
                    "Provérbio " + std::to_string(chapter) + "." + std::to_string(verse)});
    w.finish();
  }
  {
    pack::LexiconWriter w(packsDir / "lexico-marcado.db",
                          {"lexico-marcado", "Léxico marcado", free, {}});
    // The punctuation in "loved, ", "world;" and "κόσμον," is there to be trimmed from the story.
    // G2316 comes twice, at positions 5 and 8, so it must be offered once but counted as two
    // occurrences.
    for (const pack::LexiconWord& word : std::vector<pack::LexiconWord>{
             {43, 3, 16, 1, "Οὕτως", "houtōs", "thus", "G3779", "", "ADV"},
             {43, 3, 16, 2, "γὰρ", "gar", "for", "G1063", "", "CONJ"},
             {43, 3, 16, 3, "ἠγάπησεν", "ēgapēsen", "loved, ", "G0025", "", "V-AAI-3S"},
             {43, 3, 16, 4, "ὁ", "ho", "the", "G3588", "", "T-NSM"},
             {43, 3, 16, 5, "θεὸς", "theos", "God", "G2316", "", "N-NSM"},
             {43, 3, 16, 6, "τὸν", "ton", "the", "G3588", "", "T-ASM"},
             {43, 3, 16, 7, "κόσμον,", "kosmon", "world;", "G2889", "", "N-ASM"},
             {43, 3, 16, 8, "θεοῦ", "theou", "of God", "G2316", "", "N-GSM"},
             {43, 3, 16, 9, "ἀγαθὸν", "agathon", "good", "G0018", "", "A-ASN"},
             {43, 3, 16, 10, "ζωὴν.", "zōēn", "life.", "G2222", "", "N-ASF"},
         })
      w.addWord(word);
    // The entry's tag, not the word's own code, separates the candidates. G:Adv and G:Art begin
    // with the same letter as the adjective G:A, so comparing only that letter would let them in.
    for (const pack::LexiconEntry& e : std::vector<pack::LexiconEntry>{
             {"G3779", "οὕτω", "houtō", "G:Adv", "thus", "in this way"},
             {"G1063", "γάρ", "gar", "G:Conj", "for", "assigning a reason"},
             {"G0025", "ἀγαπάω", "agapaō", "G:V", "to love", "to love"},
             {"G3588", "ὁ", "ho", "G:Art", "the", "the definite article"},
             {"G2316", "θεός", "theos", "G:N-M", "god", "a deity"},
             {"G2889", "κόσμος", "kosmos", "G:N-M", "world", "the world"},
             {"G0018", "ἀγαθός", "agathos", "G:A", "good", "good"},
             {"G2222", "ζωή", "zōē", "G:N-F", "life", "life"},
         })
      w.addEntry(e);
    // Only two codes are described. Words with other codes, such as N-NSM, get a story without the
    // line about their form.
    w.addMorphology("V-AAI-3S", "verbo aoristo ativo indicativo 3ª pessoa do singular");
    w.addMorphology("N-ASM", "substantivo acusativo singular masculino");
    w.finish();
  }
  {
    pack::DevotionalWriter w(
        packsDir / "checkbook.db",
        {"checkbook", "Livro de Cheques", free, {{"author", "Carlos"}, {"languages", "pt"}}});
    // Two paragraphs, so the reading yields a verse slide and two prompt slides.
    w.addReading({1,
                  1,
                  "pt",
                  "morning",
                  19,
                  23,
                  1,
                  1,
                  "O Senhor é o meu pastor.",
                  {"Primeiro parágrafo.", "Segundo parágrafo."},
                  {}});
    w.finish();
  }
  {
    pack::HymnalWriter w(packsDir / "abc.db", {"abc", "Hinário ABC", free, {}});
    // Hymn 7 has nothing to sing, so a search that starts here must move on to the next hymn.
    w.addHymn({7, "Só um título", "", "", "", {{"label", {"Melodia"}, std::nullopt}}});
    // Second in the pack though numbered 9, which keeps position and number apart. Its label and
    // its verse without lines must both be passed over to reach the chorus.
    w.addHymn({9,
               "Coro primeiro",
               "",
               "",
               "",
               {{"label", {"Melodia"}, std::nullopt},
                {"verse", {}, 1},
                {"chorus", {"Aleluia,", "amém."}, std::nullopt}}});
    w.finish();
  }
}

}  // namespace kalamo::testing
