#pragma once
// The reader of a commentary pack (resource kind `commentary`): the entries on a verse or a
// chapter, in standard coordinates, and full-text search. An entry's verse_start 0 is on the
// chapter as a whole; chapter 0 on the book.

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/db/database_client.h"
#include "data/packs/detect_pack.h"
#include "data/packs/pack_source.h"

namespace kalamo::data {

// A run of an entry's text: plain, emphasised, or a link to a passage.
struct CommentarySpan {
  std::string text;
  bool emphasis = false;
  // The linked passage: its stored text form ("Salmos 119:105") and where it is.
  std::string ref;
  int book = 0;
  int chapter = 0;
  int verse = 0;  // 0 for a whole chapter
  bool operator==(const CommentarySpan&) const = default;
};

struct CommentaryBlock {
  std::string k;  // p paragraph, h heading, v poetry (lines), n a note
  std::vector<CommentarySpan> spans;
  bool operator==(const CommentaryBlock&) const = default;
};

struct CommentaryEntry {
  std::int64_t id = 0;
  int book = 0;
  int chapter = 0;
  int verseStart = 0;
  int verseEnd = 0;
  std::string ref;    // "Salmos 119:105", "Salmos 119:1-8", "Salmos 119" for the whole chapter
  std::string title;  // the part of the work it belongs to, or empty
  std::vector<CommentaryBlock> blocks;
};

struct CommentaryDescription {
  std::string id;
  std::string name;
  std::string lang;
  std::string version;
  std::string about;
  std::string license;
  std::string attribution;
  std::string sourceUrl;
};

struct CommentaryHit {
  std::string commentary;
  std::string commentaryName;
  std::int64_t id = 0;
  std::string ref;
  int book = 0;
  int chapter = 0;
  int verse = 0;
  std::string title;
  std::string snippet;
  double rank = 0;
};

class CommentaryPack {
 public:
  CommentaryPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info);

  const ResourceInfo& info() const { return info_; }
  const std::string& id() const { return info_.id; }
  CommentaryDescription describe() const;

  // The entries whose range covers the verse, then those on the chapter as a whole, each group
  // in the order the work gives them.
  std::vector<CommentaryEntry> forVerse(int book, int chapter, int verse);
  // Every entry of a chapter: the whole-chapter ones first (and, for chapter 1, the book's), then
  // by verse.
  std::vector<CommentaryEntry> forChapter(int book, int chapter);
  std::vector<CommentaryHit> search(std::string_view query, int limit = 30);

 private:
  std::vector<CommentaryEntry> entries(const nlohmann::json& rows);

  PackSource source_;
  ResourceInfo info_;
};

void to_json(nlohmann::json& j, const CommentarySpan& s);
void to_json(nlohmann::json& j, const CommentaryBlock& b);
void to_json(nlohmann::json& j, const CommentaryEntry& e);
void to_json(nlohmann::json& j, const CommentaryDescription& d);
void to_json(nlohmann::json& j, const CommentaryHit& h);

}  // namespace kalamo::data
