#pragma once
// The records a Bible pack gives out: translation info, verses in standard numbering (with the
// translation's own numbers for display), cross references, search hits, alignment rows and
// parallel rows. Each converts to the JSON the screens receive (camelCase field names).

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalamo::data {

struct TranslationInfo {
  std::string id;  // e.g. ara
  std::string lang;
  std::string direction;  // ltr or rtl
  std::string name;
  std::string abbreviation;
  std::string license;
  std::string attribution;
  std::string sourceUrl;
  std::string versionDate;
  bool operator==(const TranslationInfo&) const = default;
};

// A verse by its standard coordinates; nativeChapter/nativeVerse are the translation's own.
struct Verse {
  int book = 0;
  int chapter = 0;
  int verse = 0;
  std::string text;
  int nativeChapter = 0;
  int nativeVerse = 0;
  bool operator==(const Verse&) const = default;
};

struct CrossReference {
  int book = 0;
  int chapter = 0;
  int verseStart = 0;
  int verseEnd = 0;
  int votes = 0;
  bool operator==(const CrossReference&) const = default;
};

// A verse found by a search: `snippet` marks the hits (radius 70), `rank` is the FTS5 rank
// (lower is better).
struct SearchHit {
  Verse verse;
  std::string translationId;
  std::string snippet;
  double rank = 0;
};

// Where a search hit stands, without its text: enough to count, filter and order every hit.
struct HitPlace {
  std::int64_t rowid = 0;  // of the verse in its pack
  int book = 0;
  int chapter = 0;  // reference numbering
  int verse = 0;
};

struct AlignmentRow {
  int book = 0;
  std::string status;  // as written by the pack builder
  int chapters = 0;
  int mismatchedChapters = 0;
  bool operator==(const AlignmentRow&) const = default;
};

// One reference verse across translations: every requested id maps to its text, or to nothing
// where the translation lacks the verse.
struct ParallelRow {
  int verse = 0;
  std::map<std::string, std::optional<std::string>> texts;
  bool operator==(const ParallelRow&) const = default;
};

void to_json(nlohmann::json& j, const TranslationInfo& t);
void to_json(nlohmann::json& j, const Verse& v);
void to_json(nlohmann::json& j, const CrossReference& r);
// The verse fields plus translationId, snippet and rank, in one object.
void to_json(nlohmann::json& j, const SearchHit& h);
void to_json(nlohmann::json& j, const AlignmentRow& a);
// {"verse": n, "texts": {"id": "text" | null, ...}}
void to_json(nlohmann::json& j, const ParallelRow& r);

}  // namespace kalamo::data
