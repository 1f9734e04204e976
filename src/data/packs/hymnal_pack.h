#pragma once
// The reader of a hymnal pack: the list of hymns (read once), one hymn with its neighbours, and
// search by printed number ("23", "nº 23", "hino 23"), by title or by lyrics.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/db/database_client.h"
#include "data/packs/detect_pack.h"
#include "data/packs/pack_source.h"

namespace kalamo::data {

struct HymnSummary {
  std::int64_t seq = 0;
  nlohmann::json number;  // the printed number as the pack stores it (normally an integer)
  std::string title;
  std::string firstLine;
  bool operator==(const HymnSummary&) const = default;
};

struct HymnStanza {
  std::string kind;  // label (not sung), chorus, or a verse of any other kind
  std::vector<std::string> lines;
  std::optional<int> number;
  bool operator==(const HymnStanza&) const = default;
};

struct Hymn {
  HymnSummary summary;
  std::string hymnal;  // pack id
  std::string hymnalName;
  std::string subtitle;
  std::string author;
  std::vector<HymnStanza> stanzas;
  std::optional<HymnSummary> previous;
  std::optional<HymnSummary> next;
};

struct HymnalDescription {
  std::string id;
  std::string name;
  std::int64_t count = 0;
  std::string license;
  std::string attribution;
};

enum class HymnFound { Number, Title, Lyrics };

struct HymnHit {
  HymnSummary summary;
  std::string hymnal;
  std::string hymnalName;
  HymnFound found = HymnFound::Lyrics;
  std::string snippet;  // empty unless found in the lyrics
};

class HymnalPack {
 public:
  HymnalPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info);

  const ResourceInfo& info() const { return info_; }
  const std::string& id() const { return info_.id; }

  // Hymn summaries by seq (read once).
  const std::vector<HymnSummary>& index();
  HymnalDescription describe();
  std::optional<Hymn> get(std::int64_t seq);
  // Number search first (1 to 4 digits after an optional "n", "nº", "n.", "no" or "hino"
  // prefix), else title and lyrics search; exact phrase hits before scattered ones.
  std::vector<HymnHit> search(std::string_view query, int limit = 50);

 private:
  PackSource source_;
  ResourceInfo info_;
  std::optional<std::vector<HymnSummary>> index_;
};

// The digits of a hymn-number query, or none when the query is not one.
std::optional<std::string> hymnNumberQuery(std::string_view query);
// The lines of every stanza except headings (kind label), in order.
std::vector<std::string> sungLines(const std::vector<HymnStanza>& stanzas);
// The line (and the next one, joined by " / ") that best matches the query.
std::string bestTwoLines(const std::vector<std::string>& lines, std::string_view query);
// Whether the words of `text` contain the words of `query` in sequence from a word boundary
// (the last query word as a prefix).
bool containsInSequence(std::string_view text, std::string_view query);

std::string_view foundName(HymnFound found);

void to_json(nlohmann::json& j, const HymnSummary& s);
void to_json(nlohmann::json& j, const HymnStanza& s);
void to_json(nlohmann::json& j, const Hymn& h);
void to_json(nlohmann::json& j, const HymnalDescription& d);
void to_json(nlohmann::json& j, const HymnHit& h);

}  // namespace kalamo::data
