/*
 * Turns the downloaded Bible sources into pack files, one builder per translation. A builder fixes
 * the translation's metadata, gathers its verses through readBooks (a folder) or parseImp (a
 * single file), and hands them to writeBible with a map from the source's numbering to the
 * standard one. Differences between sources stay in the parser and the map, so the writing path is
 * shared. Cross references are the exception: they are added to a pack that an earlier build has
 * already written.
 */
#include "pack/sources/bible_builds.h"

#include <algorithm>

#include "pack/sources/almeida_source.h"
#include "pack/sources/book_codes.h"
#include "pack/sources/imp_source.h"
#include "pack/sources/livre_source.h"
#include "pack/sources/openbible_xrefs.h"
#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"
#include "pack/sources/tischendorf_source.h"
#include "pack/sources/wlc_source.h"
#include "pack/writer/bible_writer.h"

namespace kalamo::pack {

namespace fs = std::filesystem;

namespace {

// Stores each verse under two numberings: the standard reference given by the map and the source's
// own chapter and verse. With the WEB map, Revelation 12:18 is written with reference 13:1 and
// native 12:18. References can repeat: 3 John 1:15 is written as 1:14, next to the verse the
// source itself numbers 1:14.
BuildResult writeBible(const fs::path& out, const TranslationInfo& info,
                       const std::vector<NativeVerse>& verses, const Versification& map) {
  BibleWriter writer(out, info);
  for (const NativeVerse& v : verses) {
    const auto [refChapter, refVerse] = map.toStandard(v.book, v.chapter, v.verse);
    writer.addVerse({v.book, refChapter, refVerse, v.chapter, v.verse, v.text});
  }
  // The count is taken from the writer before finish() closes the work, and notes start empty for
  // the caller to fill.
  BuildResult result{info.id, out, writer.verseCount(), {}};
  writer.finish();
  return result;
}

// Short name for error messages: the last folder and the file name, so a path ending in
// ALM1911/GEN.json gives "ALM1911/GEN.json".
std::string label(const fs::path& file) {
  return file.parent_path().filename().string() + "/" + file.filename().string();
}

// The verses of every book file of a folder; `parse` takes the file's text and label and returns
// its verses (an empty list for a file that holds no book).
template <typename Parse>
std::vector<NativeVerse> readBooks(const fs::path& dir, const std::string& extension, Parse parse) {
  std::vector<NativeVerse> verses;
  // Verses keep the order of the sorted file names, then the order inside each file. A folder with
  // no matching file throws here, before a writer is opened.
  for (const fs::path& file : sourceFiles(dir, extension)) {
    std::vector<NativeVerse> book = parse(file);
    // Moves the verses so that their text is not copied; `book` is discarded right after.
    std::move(book.begin(), book.end(), std::back_inserter(verses));
  }
  return verses;
}

}  // namespace

// Looks at the folder itself, not at its subfolders. The extension is compared exactly and
// includes the dot, so ".txt" does not match a file ending in ".TXT".
std::vector<fs::path> sourceFiles(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With an error code, opening a missing or unreadable folder yields an empty iteration instead
  // of a filesystem exception, and the check below then reports it as a SourceError.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      files.push_back(entry.path());
  if (files.empty()) throw SourceError(dir.string(), "nenhum arquivo " + extension + " encontrado");
  // Directory iteration has no defined order; sorting makes the verse order the same on each
  // machine and run.
  std::sort(files.begin(), files.end());
  return files;
}

// Files are parsed one by one and just their verses are kept. The empty map passed to writeBible
// lists no renumbered verses.
BuildResult buildLivre(const fs::path& dir, const fs::path& out) {
  const TranslationInfo info{
      .id = "livre",
      .lang = "pt",
      .name = "Bíblia Livre",
      .abbreviation = "BLIVRE",
      .versionDate = "",
      .source = {"CC BY 3.0 BR",
                 "Bíblia Livre (BLIVRE), Copyright © Diego Santos, Mario Sérgio, e Marco Teles, "
                 "Licença Creative Commons Atribuição 3.0 Brasil",
                 "https://github.com/blivre/BibliaLivre"}};
  const auto verses = readBooks(dir, ".txt", [](const fs::path& file) {
    return parseLivreBook(readTextFile(file), label(file)).verses;
  });
  return writeBible(out, info, verses, {});
}

BuildResult buildAlmeida(const fs::path& dir, const fs::path& out) {
  const TranslationInfo info{
      .id = "almeida",
      .lang = "pt",
      .name = "Almeida 1911",
      .abbreviation = "ALM1911",
      .versionDate = "1911",
      .source = {"Domínio público",
                 "João Ferreira de Almeida, edição de 1911 (coletânea damarals/biblias)",
                 "https://github.com/damarals/biblias"}};
  const auto verses = readBooks(dir, ".json", [](const fs::path& file) {
    // The file name decides whether this is a book: "GEN" is a known code and is parsed, "meta" is
    // not and adds no verses. The match is exact, so "gen.json" would be passed over too.
    if (!bookFromUsfm(file.stem().string())) return std::vector<NativeVerse>{};  // meta.json
    return parseAlmeidaBook(readTextFile(file), label(file));
  });
  // 2 Corinthians 13:12 holds the standard 13:12-13, so its 13:13 is the standard 13:14.
  return writeBible(out, info, verses, {{47, 13, 13, 13, 13, 14}});
}

namespace {
// Shared by the translations that come as one IMP file. The notes are added after the pack is
// written, so a skipped book is reported without stopping the build.
BuildResult buildImp(const fs::path& imp, const fs::path& out, const TranslationInfo& info,
                     const Versification& map) {
  ImpText text = parseImp(readTextFile(imp), imp.filename().string());
  BuildResult result = writeBible(out, info, text.verses, map);
  for (const std::string& name : text.skippedBooks)
    result.notes.push_back("livro fora do catálogo ignorado: " + name);
  return result;
}
}  // namespace

// Each map entry reads as book, native chapter, first and last native verse, then the standard
// chapter and verse where that run starts.
BuildResult buildWeb(const fs::path& imp, const fs::path& out) {
  const TranslationInfo info{
      .id = "web",
      .lang = "en",
      .name = "World English Bible",
      .abbreviation = "WEB",
      .versionDate = "2022-12-28",
      .source = {"Public Domain",
                 "World English Bible with Deuterocanon, eBible.org (SWORD module engWEB2015eb, "
                 "Debian package sword-text-web)",
                 "https://ebible.org/web/"}};
  // NRSVA numbering: 3 John 1:15 is the end of the standard 1:14; Revelation 12:18 opens 13:1.
  return buildImp(imp, out, info, {{64, 1, 15, 15, 1, 14}, {66, 12, 18, 18, 13, 1}});
}

BuildResult buildKjv(const fs::path& imp, const fs::path& out) {
  const TranslationInfo info{.id = "kjv",
                             .lang = "en",
                             .name = "King James Version (Pure Cambridge Edition)",
                             .abbreviation = "KJV",
                             .versionDate = "",
                             .source = {"Public Domain",
                                        "King James Version, Pure Cambridge Edition (Bible "
                                        "Protector; CrossWire SWORD module KJVPCE)",
                                        "http://www.bibleprotector.com/"}};
  return buildImp(imp, out, info, {});
}

BuildResult buildTischendorf(const fs::path& dir, const fs::path& out) {
  const TranslationInfo info{
      .id = "tischendorf",
      .lang = "grc",
      .name = "Tischendorf 8ª edição (Novo Testamento grego)",
      .abbreviation = "TIS",
      .versionDate = "",
      .source = {"Public Domain (\"Copy freely\")",
                 "Tischendorf 8th edition with morphology: G. Clint Yale, Maurice A. Robinson, "
                 "Ulrik Sandborg-Petersen (morphgnt.org)",
                 "https://github.com/morphgnt/tischendorf-data"}};
  // The parser's result is reduced to verses before it joins the list, because a pack row holds a
  // whole verse while this source has one word per line.
  const auto verses = readBooks(dir, ".txt", [](const fs::path& file) {
    return tischendorfVerses(parseTischendorf(readTextFile(file), label(file)));
  });
  return writeBible(out, info, verses, tischendorfVersification());
}

BuildResult buildCodex(const fs::path& dir, const fs::path& out) {
  // Designated initializers must follow the order in which TranslationInfo declares its fields.
  // This is the one translation here that sets `direction`; the others keep the default.
  const TranslationInfo info{.id = "codex",
                             .lang = "hbo",
                             .direction = "rtl",
                             .name = "Códice de Leningrado (Westminster Leningrad Codex)",
                             .abbreviation = "WLC",
                             .versionDate = "",
                             .source = {"WLC: Public Domain; lemma and morphology: CC BY 4.0",
                                        "Westminster Leningrad Codex; lemma and morphology "
                                        "tagging: Open Scriptures Hebrew Bible",
                                        "https://github.com/openscriptures/morphhb"}};
  const fs::path mapFile = dir / "VerseMap.xml";
  // The numbering map comes from the source folder itself, and is read first so that a bad map
  // stops the build before any book is parsed.
  const Versification map = parseWlcVerseMap(readTextFile(mapFile), label(mapFile));
  const auto verses = readBooks(dir, ".xml", [](const fs::path& file) {
    // The map shares the .xml extension with the books, so readBooks meets it as well; parsing it
    // as a book has to be avoided.
    if (file.filename() == "VerseMap.xml") return std::vector<NativeVerse>{};
    return parseWlcBook(readTextFile(file), label(file)).verses;
  });
  return writeBible(out, info, verses, map);
}

// Here `pack` is both input and output: the file must already exist as a Bible pack. The result
// therefore names that same file, and its rows count references, not verses.
BuildResult addCrossReferences(const fs::path& tsv, const fs::path& pack) {
  XrefParse parsed = parseOpenBibleXrefs(readTextFile(tsv), tsv.filename().string());
  writeCrossReferences(pack, parsed.refs);
  BuildResult result{"xrefs", pack, parsed.refs.size(), {}};
  // A zero count adds no note, so the report mentions shortened ranges just when there were some.
  if (parsed.truncatedRanges)
    result.notes.push_back(std::to_string(parsed.truncatedRanges) +
                           " intervalos entre capítulos reduzidos ao primeiro versículo");
  return result;
}

}  // namespace kalamo::pack
