#pragma once
// Writes a Bible pack: the `translations` row, `verses` in standard (KJV/English Protestant)
// coordinates with the translation's own numbers kept, the `verses_fts` index over the
// normalised text, the per-book `alignment` summary, `misaligned_chapters` and, optionally,
// `xrefs`.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "pack/writer/source_info.h"

namespace kalamo::pack {

struct TranslationInfo {
  std::string id;                 // e.g. livre
  std::string lang;               // e.g. pt, grc, hbo
  std::string direction = "ltr";  // ltr or rtl
  std::string name;
  std::string abbreviation;
  std::string versionDate;
  SourceInfo source;
};

// One verse as the translation numbers it (chapter, verse) and where it stands in the standard
// numbering (refChapter, refVerse).
struct VerseRecord {
  int book = 0;
  int refChapter = 0;
  int refVerse = 0;
  int chapter = 0;
  int verse = 0;
  std::string text;
};

// A cross reference in standard coordinates; toVerseEnd equals toVerse for a single verse.
struct CrossReference {
  int fromBook = 0;
  int fromChapter = 0;
  int fromVerse = 0;
  int toBook = 0;
  int toChapter = 0;
  int toVerse = 0;
  int toVerseEnd = 0;
  int votes = 0;
  bool operator==(const CrossReference&) const = default;
};

// Per-book summary written to `alignment`.
inline constexpr const char* kAlignedStatus = "aligned";    // native numbering = standard
inline constexpr const char* kRemappedStatus = "remapped";  // some chapters renumbered

class BibleWriter {
 public:
  BibleWriter(std::filesystem::path target, TranslationInfo info);
  ~BibleWriter();
  BibleWriter(const BibleWriter&) = delete;
  BibleWriter& operator=(const BibleWriter&) = delete;

  // Adds a verse. When a verse already sits at the same standard coordinates the text is joined
  // to it with one space (the first native numbers are kept), unless `join` is false: then a
  // second row is written for the same reference verse. Throws std::invalid_argument for a book
  // outside the catalogue or a chapter or verse below 1.
  void addVerse(const VerseRecord& verse, bool join = true);
  void addCrossReference(const CrossReference& ref);

  std::size_t verseCount() const { return rows_.size(); }

  // Writes every table and moves the finished pack into place. Throws when no verse was added.
  void finish();

 private:
  struct Row {
    VerseRecord verse;
    bool joined = false;
    std::size_t order = 0;
  };
  std::filesystem::path target_;
  TranslationInfo info_;
  std::vector<Row> rows_;
  std::map<std::tuple<int, int, int>, std::size_t> byReference_;
  std::vector<CrossReference> xrefs_;
};

// Writes (or replaces) the `xrefs` table of an existing Bible pack, atomically.
void writeCrossReferences(const std::filesystem::path& pack,
                          const std::vector<CrossReference>& refs);

}  // namespace kalamo::pack
