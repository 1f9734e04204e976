#pragma once
// The reader of the lexicon pack: the words of the Hebrew Old Testament and Greek New Testament
// verse by verse (with morphology text), the entry of a Strong number and where it occurs.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/db/database_client.h"
#include "data/packs/detect_pack.h"
#include "data/packs/pack_source.h"

namespace kalamo::data {

struct LexiconWord {
  int verse = 0;
  int position = 0;
  std::string text;
  std::string translit;
  std::string gloss;
  std::string strong;
  std::vector<std::string> parts;  // the word's own Strong number when it has no parts
  std::string morph;
  std::optional<std::string> morphText;  // none when the code has no description
  bool operator==(const LexiconWord&) const = default;
};

struct LexiconEntry {
  std::string strong;
  std::string lemma;
  std::string translit;
  std::string pos;
  std::string gloss;
  std::string definition;
  bool operator==(const LexiconEntry&) const = default;
};

struct WordOccurrence {
  int book = 0;
  int chapter = 0;
  int verse = 0;
  int count = 0;  // words with the number in this verse
  bool operator==(const WordOccurrence&) const = default;
};

struct BookCount {
  int book = 0;
  int count = 0;
  bool operator==(const BookCount&) const = default;
};

class LexiconPack {
 public:
  LexiconPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info);

  const ResourceInfo& info() const { return info_; }
  const std::string& id() const { return info_.id; }

  // Words of the verses from verseStart (default 1) to verseEnd (default: the start when given,
  // else 1000), by verse, then position.
  std::vector<LexiconWord> words(int book, int chapter, std::optional<int> verseStart = {},
                                 std::optional<int> verseEnd = {});
  std::optional<LexiconEntry> entry(const std::string& strong);
  // The entries of the distinct numbers in first-seen order; numbers without one are left out.
  std::vector<LexiconEntry> entries(const std::vector<std::string>& strongs);
  std::int64_t count(const std::string& strong);
  // Per verse, in canonical order, paged.
  std::vector<WordOccurrence> occurrences(const std::string& strong, int limit = 50,
                                          int offset = 0);
  std::vector<BookCount> countsByBook(const std::string& strong);

  // The number as the pack writes it ("h1254a" -> "H1254a"), compared without case; none when
  // the pack has no entry for it.
  std::optional<std::string> storedStrong(const std::string& strong);
  // The numbers of the words written so (`folded`: normalizeText of a word form or a lemma),
  // sorted. The folded forms are read once, on the first call.
  std::vector<std::string> strongsOfWord(const std::string& folded);

 private:
  PackSource source_;
  ResourceInfo info_;
  std::optional<std::map<std::string, std::set<std::string>>> forms_;  // folded form -> numbers
};

// The Strong numbers of a compound word written as "H1 + H2" or "H1/H2"; empty pieces dropped.
std::vector<std::string> splitStrongParts(const std::string& parts);

void to_json(nlohmann::json& j, const LexiconWord& w);
void to_json(nlohmann::json& j, const LexiconEntry& e);
void to_json(nlohmann::json& j, const WordOccurrence& o);
void to_json(nlohmann::json& j, const BookCount& c);

}  // namespace kalamo::data
