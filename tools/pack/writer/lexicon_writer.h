#pragma once
// Writes a lexicon pack: `words` (one row per word of the Hebrew OT and Greek NT in standard
// coordinates), `lexicon` (one entry per Strong number) and `morphology` (code descriptions).
// Words and lemmas are stored composed (NFC), the form a user types and searches.

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "pack/writer/pack_database.h"
#include "pack/writer/resource_info.h"

namespace kalamo::pack {

struct LexiconWord {
  int book = 0;
  int chapter = 0;
  int verse = 0;
  int position = 0;  // 1-based order in the verse
  std::string text;
  std::string translit;
  std::string gloss;
  std::string strong;  // H0430, G2316, H1254a ...
  std::string parts;   // Strong numbers of a compound word joined by " + " or "/", else empty
  std::string morph;
};

struct LexiconEntry {
  std::string strong;
  std::string lemma;
  std::string translit;
  std::string pos;
  std::string gloss;
  std::string definition;
};

class LexiconWriter {
 public:
  LexiconWriter(std::filesystem::path target, const ResourceInfo& info);

  void addWord(const LexiconWord& word);
  // Throws std::invalid_argument for a Strong number that already has an entry.
  void addEntry(const LexiconEntry& entry);
  // Later descriptions of a code already written are ignored.
  void addMorphology(const std::string& code, const std::string& description);

  // Builds the indexes and moves the finished pack into place.
  void finish();

 private:
  PackDatabase db_;
  std::optional<Statement> insertWord_;
  std::optional<Statement> insertEntry_;
  std::optional<Statement> insertMorph_;
  std::set<std::string> entries_;
};

}  // namespace kalamo::pack
