#pragma once
// Building the Bible packs from their sources. Each builder reads one source (file or folder),
// maps it to the standard numbering and writes the pack atomically to `out`.

#include <filesystem>
#include <string>
#include <vector>

namespace kalamo::pack {

struct BuildResult {
  std::string id;
  std::filesystem::path file;
  std::size_t rows = 0;            // verses, cross references, words, readings, hymns, sections
  std::vector<std::string> notes;  // what was left out or adjusted, for the report
};

// Folder of the tagged text files (bibles/pt-biblia-livre/tr).
BuildResult buildLivre(const std::filesystem::path& dir, const std::filesystem::path& out);
// Folder of the JSON books (bibles/pt-almeida1911/data/canonical/ALM1911).
BuildResult buildAlmeida(const std::filesystem::path& dir, const std::filesystem::path& out);
// The IMP file of the World English Bible (bibles/en-web/engWEB2015eb.imp).
BuildResult buildWeb(const std::filesystem::path& imp, const std::filesystem::path& out);
// The IMP file of the KJV Pure Cambridge Edition (bibles/en-kjv-pce/KJVPCE.imp).
BuildResult buildKjv(const std::filesystem::path& imp, const std::filesystem::path& out);
// Folder of the word-per-line files (bibles/grc-tischendorf8/unicode).
BuildResult buildTischendorf(const std::filesystem::path& dir, const std::filesystem::path& out);
// Folder of the OSIS books with VerseMap.xml (bibles/hbo-wlc-morphhb/wlc).
BuildResult buildCodex(const std::filesystem::path& dir, const std::filesystem::path& out);
// The OpenBible.info TSV into the `xrefs` table of an existing Bible pack.
BuildResult addCrossReferences(const std::filesystem::path& tsv, const std::filesystem::path& pack);

// Source files of a folder with the given extension, sorted by name; fails when there is none.
std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& dir,
                                               const std::string& extension);

}  // namespace kalamo::pack
