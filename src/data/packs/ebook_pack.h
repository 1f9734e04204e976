#pragma once
// The reader of a book pack (a study book or other long text): its table of contents (read
// once), one section with its reading neighbours, and weighted full-text search.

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

struct SectionEntry {
  std::int64_t seq = 0;
  std::string title;
  int depth = 0;
  std::int64_t chars = 0;  // 0 for a section that only heads others
  bool operator==(const SectionEntry&) const = default;
};

struct SectionBlock {
  std::string k;  // h heading, q quotation, v verse or poetry, anything else a paragraph
  std::string t;
  bool operator==(const SectionBlock&) const = default;
};

// A section as the reader shows it; a first heading that only repeats the title (a catechism's
// question, with or without the title's number) is left out.
struct Section {
  SectionEntry entry;
  std::string ebook;  // pack id
  std::string ebookTitle;
  std::vector<SectionBlock> blocks;
  // Nearest sections with text before and after (heading-only sections are skipped).
  std::optional<SectionEntry> previous;
  std::optional<SectionEntry> next;
};

struct BookDescription {
  std::string id;
  std::string title;
  std::string author;
  std::string lang;
  std::optional<std::int64_t> year;  // only a positive integer
  std::optional<std::string> series;
  std::string category;  // the pack's `category`: creed, confession, catechism, sermons or empty
  std::string description;
  std::string license;
  std::string attribution;
  std::string sourceUrl;
  std::int64_t sections = 0;
};

struct BookHit {
  std::string ebook;
  std::string ebookTitle;
  std::string author;
  std::int64_t seq = 0;
  std::string title;
  std::string snippet;
  double rank = 0;
};

class EbookPack {
 public:
  EbookPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info);

  const ResourceInfo& info() const { return info_; }
  const std::string& id() const { return info_.id; }

  const std::vector<SectionEntry>& index();
  BookDescription describe();
  std::optional<Section> get(std::int64_t seq);
  // The first section with text, or none.
  std::optional<SectionEntry> first();
  std::vector<BookHit> search(std::string_view query, int limit = 30);
  // The same hits without their snippets: ranking reads no section text, so a search across many
  // books ranks them all and reads the text of the hits it keeps only.
  std::vector<BookHit> rank(std::string_view query, int limit);
  void addSnippet(BookHit& hit, std::string_view query);

 private:
  PackSource source_;
  ResourceInfo info_;
  std::optional<std::vector<SectionEntry>> index_;
};

// The snippet of a book hit: the best non-heading block for the query (radius 90), or empty.
std::string bookSnippet(const std::vector<SectionBlock>& blocks, std::string_view query);

// The Portuguese words for a book category: the word a reader filters by ("Catecismo") and the
// heading of its group in the catalogue ("Catecismos"); a category without a name gives empty
// words and "Outros livros".
struct CategoryWords {
  std::string name;
  std::string group;
};
CategoryWords categoryWords(std::string_view category);

void to_json(nlohmann::json& j, const SectionEntry& e);
void to_json(nlohmann::json& j, const SectionBlock& b);
void to_json(nlohmann::json& j, const Section& s);
void to_json(nlohmann::json& j, const BookDescription& d);
void to_json(nlohmann::json& j, const BookHit& h);

}  // namespace kalamo::data
