/*
 * Joins the tagged Hebrew and Greek words with dictionary entries and morphology descriptions, and
 * writes them as one pack; Strong numbers link words to entries. The lexical index and the Greek
 * text are parsed first because the entries borrow glosses, transliterations and parts of speech
 * from them. The words are then written while a shared tally collects the distinct morphology
 * codes, and these are resolved last, when the codes in use are known. Where sources overlap, maps
 * filled with emplace let the first one read win.
 */
#include "pack/sources/lexicon_build.h"

#include <set>
#include <tuple>

#include "pack/sources/hebrew_lemma.h"
#include "pack/sources/oshb_lexicon.h"
#include "pack/sources/oshm_codes.h"
#include "pack/sources/source_error.h"
#include "pack/sources/stepbible_tables.h"
#include "pack/sources/strongs_greek.h"
#include "pack/sources/tagnt_source.h"
#include "pack/sources/text_file.h"
#include "pack/sources/wlc_source.h"
#include "pack/sources/xml_source.h"
#include "pack/writer/lexicon_writer.h"

namespace kalamo::pack {

namespace fs = std::filesystem;

namespace {

// The last two parts of the path, such as "stepbible/TBESH.txt": enough to recognise the source in
// an error message without the whole path.
std::string label(const fs::path& file) {
  return file.parent_path().filename().string() + "/" + file.filename().string();
}

const ResourceInfo kInfo{
    "lexicon",
    "Léxico hebraico e grego (Strong e morfologia)",
    {"CC BY 4.0 (Strong's dictionaries and the WLC text: Public Domain)",
     "Greek New Testament words (Textus Receptus), glosses in context and morphology "
     "descriptions: data created by www.STEPBible.org based on work at Tyndale House Cambridge "
     "(TAGNT, TBESH, TEHMC, TEGMC). Hebrew Old Testament: Westminster Leningrad Codex with lemma "
     "and morphology tagging by the Open Scriptures Hebrew Bible; Hebrew lexicon and lexical "
     "index: Open Scriptures Hebrew Bible Project (github.com/openscriptures/HebrewLexicon). "
     "Strong's Hebrew and Greek dictionaries (openscriptures/strongs).",
     "https://github.com/STEPBible/STEPBible-Data"},
    // The editions the words are taken from, as the reader labels the original text.
    {{"text_name_grc", "Textus Receptus (grego)"}, {"text_name_hbo", "Leningrado (hebraico)"}}};

// A short part-of-speech code in the style of Strong's Hebrew ("n-m", "v"): the brief lexicon's
// "H:N-M" and the Greek grammar code's function ("V-AAI-3S" -> "v"), in lower case.
std::string partOfSpeech(const std::string& code) {
  // Without a colon the code is cut at its first hyphen, and a code with neither, such as "CONJ",
  // is kept whole and gives "conj".
  const std::size_t colon = code.find(':');
  std::string pos =
      colon == std::string::npos ? code.substr(0, code.find('-')) : code.substr(colon + 1);
  for (char& c : pos)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return pos;
}

// The lexicon entries by number: Strong's Hebrew with the brief lexicon's gloss, the numbers
// only the brief lexicon has (extended numbers, prefixes), Strong's Greek with the gloss and part
// of speech of the number's first New Testament word.
std::map<std::string, LexiconEntry> readEntries(
    const fs::path& content, const std::map<std::string, LexicalIndexWord>& lexicalIndex,
    const TagntText& greekWords) {
  const fs::path oshb = content / "lexicon/oshb-hebrew-lexicon/HebrewStrong.xml";
  const fs::path tbeshFile = content / "lexicon/stepbible/TBESH.txt";
  const fs::path greekFile = content / "lexicon/strongs-greek/strongsgreek.xml";
  const std::vector<TbeshEntry> tbesh = parseTbesh(readTextFile(tbeshFile), label(tbeshFile));
  // Points into `tbesh`, so that vector must not change while this map is in use. For a repeated
  // number the first row is kept.
  std::map<std::string, const TbeshEntry*> brief;
  for (const TbeshEntry& t : tbesh) brief.emplace(t.strong, &t);

  std::map<std::string, LexiconEntry> entries;
  for (LexiconEntry& e : parseHebrewStrong(readTextFile(oshb), label(oshb))) {
    // An empty brief gloss does not replace the one from Strong's.
    if (const auto it = brief.find(e.strong); it != brief.end() && !it->second->gloss.empty())
      e.gloss = it->second->gloss;
    entries.emplace(e.strong, std::move(e));
  }
  for (const TbeshEntry& t : tbesh) {
    // A number Strong's already supplied keeps that entry; its brief gloss was merged in above.
    if (entries.count(t.strong)) continue;
    LexiconEntry e{t.strong, t.lemma, t.translit, partOfSpeech(t.pos), t.gloss, t.meaning};
    // H1254a -> "1254a", the lexical index's transliteration for the OSHB numbers.
    const std::string aug =
        t.strong.substr(std::min(t.strong.find_first_not_of("H0"), t.strong.size()));
    // The lookup key drops the leading H and zeros, so "H0430" becomes "430". The min above covers
    // a number made only of those characters: the search then returns npos, and substr would
    // throw, whereas the string's own size gives an empty key.
    if (const auto it = lexicalIndex.find(aug);
        it != lexicalIndex.end() && !it->second.translit.empty())
      e.translit = it->second.translit;
    entries.emplace(e.strong, std::move(e));
  }
  for (LexiconEntry& e : parseStrongsGreek(readTextFile(greekFile), label(greekFile))) {
    // The part of speech comes from the text whenever the number occurs there, but the gloss only
    // when it is not empty.
    if (const auto it = greekWords.lexical.find(e.strong); it != greekWords.lexical.end()) {
      if (!it->second.gloss.empty()) e.gloss = it->second.gloss;
      e.pos = partOfSpeech(it->second.morph);
    }
    entries.emplace(e.strong, std::move(e));
  }
  // STEPBible's extended numbers (G6063 οἶδα, ...) are not in Strong's dictionary: their entry is
  // the dictionary form and gloss of the text.
  for (const auto& [strong, lexical] : greekWords.lexical)
    if (!entries.count(strong))
      entries.emplace(strong, LexiconEntry{strong, lexical.lemma, "", partOfSpeech(lexical.morph),
                                           lexical.gloss, ""});
  return entries;
}

// The OSHB key first: it describes the WLC codes exactly as the tagging writes them, compound
// codes included; STEPBible's tables add the Greek codes (and their own Hebrew ones).
std::map<std::string, std::string> readMorphology(const fs::path& content) {
  std::map<std::string, std::string> table;
  const fs::path oshm = content / "bibles/hbo-wlc-morphhb/parsing/Oshm.xml";
  for (auto& [code, description] : parseOshmCodes(readTextFile(oshm), label(oshm)))
    table.emplace(std::move(code), std::move(description));
  // emplace ignores a code already in the table, so the reading order is the order of precedence:
  // Oshm.xml, then TEHMC, then TEGMC.
  for (const char* name : {"TEHMC.txt", "TEGMC.txt"}) {
    const fs::path file = content / "lexicon/stepbible" / name;
    for (auto& [code, description] : parseMorphologyCodes(readTextFile(file), label(file)))
      table.emplace(std::move(code), std::move(description));
  }
  return table;
}

// Words counted for the build notes.
struct Tally {
  // `withoutEntry` counts word occurrences, not distinct numbers, while `morphs` holds each code
  // once.
  std::size_t words = 0;
  std::size_t withoutEntry = 0;
  std::set<std::string> morphs;
};

// Both languages pass through here, so the tally covers the whole pack. A word without an entry is
// still written, just counted.
void addWord(LexiconWriter& writer, const LexiconWord& w,
             const std::map<std::string, LexiconEntry>& entries, Tally& tally) {
  writer.addWord(w);
  ++tally.words;
  if (!entries.count(w.strong)) ++tally.withoutEntry;
  tally.morphs.insert(w.morph);
}

void addHebrewWords(LexiconWriter& writer, const fs::path& wlc,
                    const std::map<std::string, LexicalIndexWord>& lexicalIndex,
                    const std::map<std::string, LexiconEntry>& entries, Tally& tally) {
  const fs::path mapFile = wlc / "VerseMap.xml";
  const Versification map = parseWlcVerseMap(readTextFile(mapFile), label(mapFile));
  for (const fs::path& file : sourceFiles(wlc, ".xml")) {
    // The verse map lies in the same folder as the books and has the same extension, but it is not
    // a book.
    if (file.filename() == "VerseMap.xml") continue;
    const std::string xml = readTextFile(file);
    const WlcBook book = parseWlcBook(xml, label(file));
    // Word positions are counted per standard verse, not per WLC verse. If two WLC verses map to
    // the same standard verse, the second continues the count: after seven words its first word
    // gets position 8. Positions start at 1.
    std::map<std::pair<int, int>, int> positions;
    for (const WlcWord& w : book.words) {
      const auto numbers = hebrewNumbers(w.lemma, w.morph);
      // An unreadable lemma ends the whole build instead of dropping the word. The text of the
      // file is kept in `xml` so that the word's offset can be turned into a line number.
      if (!numbers)
        throw SourceError(label(file), lineAt(xml, w.offset), "lema ilegível: \"" + w.lemma + "\"");
      const auto [chapter, verse] = map.toStandard(w.book, w.chapter, w.verse);
      LexiconWord word{w.book,
                       chapter,
                       verse,
                       ++positions[{chapter, verse}],
                       withoutSlashes(w.text),
                       "",
                       "",
                       numbers->strong,
                       numbers->parts,
                       w.morph};
      // No gloss in context: the lexical gloss of the entry (the brief lexicon's), else the
      // lexical index's definition; the transliteration of the lexical index's lemma.
      const auto index = lexicalIndex.find(numbers->aug);
      const auto entry = entries.find(word.strong);
      if (index != lexicalIndex.end()) {
        word.translit = index->second.translit;
        word.gloss = index->second.gloss;
      }
      // The two fields have opposite priorities: a gloss from the entry overrides the index's,
      // while the entry's transliteration only fills a gap.
      if (entry != entries.end()) {
        if (!entry->second.gloss.empty()) word.gloss = entry->second.gloss;
        if (word.translit.empty()) word.translit = entry->second.translit;
      }
      addWord(writer, word, entries, tally);
    }
  }
}

}  // namespace

// The whole code is looked up first, so a description listed for a compound wins over one
// assembled from its segments.
std::optional<std::string> describeMorphology(const std::string& code,
                                              const std::map<std::string, std::string>& table) {
  if (const auto it = table.find(code); it != table.end()) return it->second;
  std::vector<std::string> segments;
  if (code.find(" + ") != std::string::npos) {
    for (const std::string_view s : splitOn(code, " + ")) segments.emplace_back(s);
  } else if (code.find('/') != std::string::npos) {
    // Only the first segment carries the language letter, so it is put before the later ones:
    // "HR/Ncfsa" is looked up as "HR" and "HNcfsa".
    const char language = code[0];
    for (const std::string_view s : splitOn(code, "/"))
      segments.push_back(segments.empty() ? std::string(s) : language + std::string(s));
  } else {
    return std::nullopt;
  }
  std::string out;
  for (const std::string& s : segments) {
    const auto it = table.find(s);
    // One unknown segment discards the whole description, so a partial one is never returned.
    if (it == table.end()) return std::nullopt;
    out += (out.empty() ? "" : " + ") + it->second;
  }
  return out;
}

BuildResult buildLexicon(const fs::path& content, const fs::path& out) {
  const fs::path oshb = content / "lexicon/oshb-hebrew-lexicon";
  const fs::path tagntFile = content / "lexicon/stepbible/TAGNT-TR-words.tsv";
  const auto lexicalIndex = parseLexicalIndex(
      readTextFile(oshb / "AugIndex.xml"), "oshb-hebrew-lexicon/AugIndex.xml",
      readTextFile(oshb / "LexicalIndex.xml"), "oshb-hebrew-lexicon/LexicalIndex.xml");
  const TagntText greek = parseTagnt(readTextFile(tagntFile), label(tagntFile));
  const auto entries = readEntries(content, lexicalIndex, greek);
  const auto morphology = readMorphology(content);

  // Created only after the dictionaries, the Greek text and the morphology tables have been
  // parsed, so an error in those is thrown before the writer exists. The Hebrew books are read
  // while it is open.
  LexiconWriter writer(out, kInfo);
  Tally tally;
  addHebrewWords(writer, content / "bibles/hbo-wlc-morphhb/wlc", lexicalIndex, entries, tally);
  for (const LexiconWord& w : greek.words) addWord(writer, w, entries, tally);
  for (const auto& [strong, entry] : entries) writer.addEntry(entry);
  for (const auto& [code, description] : morphology) writer.addMorphology(code, description);
  std::size_t undescribed = 0;
  // The codes in the table were written just above, so only those missing from it are handled
  // here, each once. One that cannot be assembled from segments is counted for the notes and does
  // not stop the build.
  for (const std::string& code : tally.morphs) {
    if (morphology.count(code)) continue;
    if (const auto description = describeMorphology(code, morphology))
      writer.addMorphology(code, *description);
    else
      ++undescribed;
  }
  BuildResult result{kInfo.id, out, tally.words, {}};
  result.notes.push_back(std::to_string(entries.size()) + " entradas no léxico");
  if (tally.withoutEntry)
    result.notes.push_back(std::to_string(tally.withoutEntry) + " palavras sem entrada no léxico");
  if (undescribed)
    result.notes.push_back(std::to_string(undescribed) + " códigos de morfologia sem descrição");
  // Called last, after the words, entries and descriptions have been added; an exception before
  // this point leaves the function without finishing the pack.
  writer.finish();
  return result;
}

}  // namespace kalamo::pack
