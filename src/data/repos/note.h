#pragma once
// The records NotesRepo reads and writes. JSON forms use the camelCase field names the screens
// and the dispatcher see; `seq` and `deleted_at` never leave the repository.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::data {

inline constexpr const char* kNoteKind = "note";
inline constexpr const char* kSermonHeard = "sermon_heard";
inline constexpr const char* kSermonPreached = "sermon_preached";

inline bool isSermonKind(std::string_view kind) {
  return kind == kSermonHeard || kind == kSermonPreached;
}
inline bool isNoteKind(std::string_view kind) { return kind == kNoteKind || isSermonKind(kind); }

// A note or a sermon record as stored.
struct Note {
  std::string id;  // random UUID, the identity across devices
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verseStart = 0;
  std::int64_t verseEnd = 0;
  std::string body;  // Markdown, unchanged
  std::string kind = kNoteKind;
  std::optional<std::string> eventDate;  // YYYY-MM-DD, sermon records only
  std::optional<std::string> source;     // preacher, church or place, sermon records only
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const Note&) const = default;
};

// What `create` takes; absent verseEnd means a one-verse range, absent kind an ordinary note.
struct NoteInput {
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verseStart = 0;
  std::optional<std::int64_t> verseEnd;
  std::string body;
  std::optional<std::string> kind;
  std::optional<std::string> eventDate;
  std::optional<std::string> source;
};

// What `update` may change.
struct NotePatch {
  std::optional<std::string> body;
  std::optional<std::int64_t> verseStart;
  std::optional<std::int64_t> verseEnd;
};

// A search result: the note and an excerpt with its hits marked (U+0002 ... U+0003).
struct NoteHit {
  Note note;
  std::string snippet;
};

// A body of a note that a merge replaced, kept on this device only (never synced): the body,
// the stamp it had, when it was replaced and the name of the device that kept it (null for a
// merged sync file).
struct NoteRevision {
  std::string body;
  std::int64_t updatedAt = 0;
  std::int64_t replacedAt = 0;
  std::optional<std::string> device;
  bool operator==(const NoteRevision&) const = default;
};

void to_json(nlohmann::json& j, const Note& note);
// {body, updatedAt, replacedAt, device}
void to_json(nlohmann::json& j, const NoteRevision& revision);
void from_json(const nlohmann::json& j, Note& note);
// Checks, in the repository's order, what a JSON object can get wrong before it becomes typed
// input (an unknown kind, a location that is not made of whole numbers), raising the same
// messages the repository would.
void from_json(const nlohmann::json& j, NoteInput& input);
void from_json(const nlohmann::json& j, NotePatch& patch);
// The note's fields plus `snippet`.
void to_json(nlohmann::json& j, const NoteHit& hit);

}  // namespace kalamo::data
