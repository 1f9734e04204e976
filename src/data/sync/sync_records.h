#pragma once
// The records of the sync file, one type per table of user data. Every record carries its own
// `updatedAt` and `deletedAt` (null for a live record, the deletion time for a tombstone); the
// newest `updatedAt` wins when two copies meet. Each record's identity (what the merge matches
// on) is noted beside it. Their JSON form lists the fields in a fixed order.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalamo::data {

// The change stamp every record carries.
struct SyncStamp {
  std::int64_t updatedAt = 0;
  std::optional<std::int64_t> deletedAt;
  bool operator==(const SyncStamp&) const = default;
};

// Table notes; identity `id`.
struct SyncNote {
  std::string id;
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verseStart = 0;
  std::int64_t verseEnd = 0;
  std::string body;
  std::string kind;  // note | sermon_heard | sermon_preached
  std::optional<std::string> eventDate;
  std::optional<std::string> source;
  std::int64_t createdAt = 0;
  SyncStamp stamp;
  bool operator==(const SyncNote&) const = default;
};

// Table marks; identity book + chapter + verse + style.
struct SyncMark {
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verse = 0;
  std::string style;
  std::string color;
  SyncStamp stamp;
  bool operator==(const SyncMark&) const = default;
};

// Table text_marks; identity `id`.
struct SyncTextMark {
  std::string id;
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verse = 0;
  std::string translationId;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string quote;
  std::string style;
  std::string color;
  std::optional<std::string> lineStyle;
  SyncStamp stamp;
  bool operator==(const SyncTextMark&) const = default;
};

// Table ink_strokes; identity `id`.
struct SyncInk {
  std::string id;
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verse = 0;
  std::string kind;
  std::string color;
  double width = 0;
  std::string data;
  SyncStamp stamp;
  bool operator==(const SyncInk&) const = default;
};

// Table settings; identity `key`.
struct SyncPref {
  std::string key;
  std::string value;
  SyncStamp stamp;
  bool operator==(const SyncPref&) const = default;
};

// Table plan_starts; identity `planId`.
struct SyncPlan {
  std::string planId;
  std::string startedOn;
  SyncStamp stamp;
  bool operator==(const SyncPlan&) const = default;
};

// Table plan_reads; identity planId + day.
struct SyncPlanDay {
  std::string planId;
  std::int64_t day = 0;
  std::string readOn;
  SyncStamp stamp;
  bool operator==(const SyncPlanDay&) const = default;
};

// Table attachments; identity `id`. Metadata only: never the bytes, never this device's upload
// marker.
struct SyncAttachment {
  std::string id;
  std::string kind;  // image | audio
  std::string mime;
  std::string name;
  std::int64_t size = 0;
  std::optional<std::int64_t> durationMs;
  std::string sha256;
  std::int64_t createdAt = 0;
  SyncStamp stamp;
  bool operator==(const SyncAttachment&) const = default;
};

// The JSON form, fields in the file's order (`lineStyle` only when set).
void to_json(nlohmann::ordered_json& j, const SyncNote& r);
void to_json(nlohmann::ordered_json& j, const SyncMark& r);
void to_json(nlohmann::ordered_json& j, const SyncTextMark& r);
void to_json(nlohmann::ordered_json& j, const SyncInk& r);
void to_json(nlohmann::ordered_json& j, const SyncPref& r);
void to_json(nlohmann::ordered_json& j, const SyncPlan& r);
void to_json(nlohmann::ordered_json& j, const SyncPlanDay& r);
void to_json(nlohmann::ordered_json& j, const SyncAttachment& r);

}  // namespace kalamo::data
