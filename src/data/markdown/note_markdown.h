#pragma once
// One note as a Markdown file: YAML front matter with its identity, kind, passage, times, sermon
// fields, topics and attachments, then the body. The body's links to attachments point at the
// copies in the export's anexos/ folder; everything else in the body is written as stored.
//
//   ---
//   id: 5b0c...
//   kind: sermon_heard
//   ref: Romanos 8:1-4
//   book: 45
//   chapter: 8
//   verses: 1-4
//   created: 2026-03-01T09:34:56.789-03:00
//   updated: 2026-03-02T10:00:00.000-03:00
//   date: 2026-02-28
//   preacher: Pr. João
//   topics: [Graça]
//   tags: [graca]
//   attachments:
//     - id: k3j4h5g6f7d8s9a0
//       file: ../anexos/Foto do culto.jpg
//       ...
//   ---

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/sync/sync_records.h"

namespace YAML {
class Node;
}

namespace kalamo::data {

// An attachment as one note file lists it; `file` is the path relative to the note's folder.
struct NoteFileAttachment {
  std::string id;
  std::string file;
  std::string name;
  std::string mime;
  std::optional<std::int64_t> durationMs;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

// "2026-03-01T09:34:56.789-03:00": the instant in the device's time zone, to the millisecond.
std::string isoTimestamp(std::int64_t ms);
// Reads ISO 8601 "YYYY-MM-DD" (local midnight) or "YYYY-MM-DD[T ]HH:MM[:SS[.fff]]" with "Z", an
// offset "±HH:MM" / "±HHMM" or none (local time); none for anything else.
std::optional<std::int64_t> parseTimestamp(std::string_view text);

// The file text of a note whose (already rewritten) body is `body`.
std::string noteMarkdown(const SyncNote& note, std::string_view body,
                         const std::vector<NoteFileAttachment>& attachments);

// The note's title: the first line of its body without "#"s and with citations as their labels;
// for a sermon without one, its source or its kind ("Sermão ouvido").
std::string noteFileTitle(const SyncNote& note);

// The file name without extension: "2026-03-01 Romanos 8.1-4 A nova vida" (the sermon's date
// for sermons, else the day it was written; the passage with "." for ":"; the title's first
// words).
std::string noteFileStem(const SyncNote& note);

// What the front matter of a file says; fields it does not have stay empty.
struct NoteFileFields {
  std::optional<std::string> id;
  std::optional<std::string> kind;
  std::optional<std::string> ref;
  std::optional<std::int64_t> book;
  std::optional<std::int64_t> chapter;
  std::optional<std::string> verses;
  std::optional<std::int64_t> created;
  std::optional<std::int64_t> updated;
  std::optional<std::string> date;
  std::optional<std::string> preacher;
  std::optional<std::string> place;
  std::vector<NoteFileAttachment> attachments;
};

// An id a front matter carries both ways: 1 to 64 UTF-16 code units, no control character (C0,
// DEL, C1, line or paragraph separator). The program's own ids are UUIDs.
bool isNoteFileId(std::string_view id);

// Raises FrontMatterError naming the first field of the wrong form.
NoteFileFields noteFileFields(const YAML::Node& frontMatter);

// The kind written in the front matter of a book's index file.
inline constexpr std::string_view kIndexKind = "index";

// A link target inside a body: the bytes [begin, end) of the text between "](" and ")".
struct BodyLink {
  std::size_t begin = 0;
  std::size_t end = 0;
};
std::vector<BodyLink> bodyLinks(std::string_view body);

// Whether a link target names a place on the web or in the program (a scheme such as https:,
// mailto:, anexo:, livro:, or "#..."), not a file. "C:\..." and "file:" are files.
bool isAddressTarget(std::string_view target);

}  // namespace kalamo::data
