#pragma once
// The one way JSON text from outside the process becomes a value: a file the user picks (sync
// files), a pack's JSON columns, the device storage file, a call from the page or the command
// line, a server's answer, a content source. nlohmann's parser keeps its own stack, but copying,
// comparing, dumping and our own walks of a parsed value recurse once per level; a value nested
// a few tens of thousands deep ends the process on any of them. parseJsonInput refuses such text
// before a value exists, so every later walk is bounded by kJsonMaxDepth.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalamo::text {

// Arrays and objects inside one another. The deepest real document has four levels (an ink
// point in a stroke's data, a record in a sync file's list); a recursive walk of 256 levels takes
// well under a megabyte of stack, so the limit holds on every thread we run.
inline constexpr int kJsonMaxDepth = 256;

// Byte limits by source, each far above the largest real text of its kind.
inline constexpr std::size_t kJsonMebibyte = 1024 * 1024;
// A sync file: 50,000 records with 2,000-character notes come to about 110 MB; a real export of
// years of notes is a few MB.
inline constexpr std::size_t kSyncFileJsonMaxBytes = 128 * kJsonMebibyte;
// One call: the /rpc body, the desktop bridge's argument list, a `kalamo call` or `kalamo host`
// line. It may carry a whole sync file as escaped text (importSync) or an attachment's bytes.
inline constexpr std::size_t kCallJsonMaxBytes = 2 * kSyncFileJsonMaxBytes;
// One JSON column of one pack row (a hymn's stanzas, a book section's body, a devotional day's
// paragraphs); the largest real one is a few KB.
inline constexpr std::size_t kPackColumnJsonMaxBytes = 16 * kJsonMebibyte;
// The device storage file: at most 5 MiB of keys and values, each byte escaped at most six times
// over ("\u0001").
inline constexpr std::size_t kDeviceFileJsonMaxBytes = 32 * kJsonMebibyte;
// One answer of the sync server: a sync page holds at most a thousand records of at most 100,000
// characters each.
inline constexpr std::size_t kServerAnswerJsonMaxBytes = 256 * kJsonMebibyte;
// Voicebox's list of voice profiles; a real one is a few KB.
inline constexpr std::size_t kVoiceboxJsonMaxBytes = 4 * kJsonMebibyte;
// The release feed: a version, its notes and one entry per platform.
inline constexpr std::size_t kUpdateFeedJsonMaxBytes = kJsonMebibyte;
// A content source file read by kalamo-pack; the largest real one is 1.6 MB.
inline constexpr std::size_t kSourceFileJsonMaxBytes = 64 * kJsonMebibyte;

// Text that parseJsonInput refuses. what() is the Portuguese message: "JSON inválido na posição
// 12.", "JSON inválido: mais de 256 níveis aninhados." or "JSON inválido: mais de 16 MB.".
class JsonInputError : public std::runtime_error {
 public:
  enum class Kind { Invalid, TooDeep, TooLarge };
  // `byte`: 1-based position of the fault in the text, 0 when unknown; `reason`: the short
  // phrase after "JSON inválido: " for the two limits, empty for invalid text.
  JsonInputError(Kind kind, std::size_t byte, std::string reason);

  Kind kind() const { return kind_; }
  std::size_t byte() const { return byte_; }
  const std::string& reason() const { return reason_; }

 private:
  Kind kind_;
  std::size_t byte_;
  std::string reason_;
};

// Parses a whole JSON text of at most `maxBytes` bytes and kJsonMaxDepth levels of nesting; a
// UTF-8 byte order mark is skipped. Anything else raises JsonInputError: malformed text, invalid
// UTF-8, a raw control character in a string, a number beyond double range (1e999). Duplicate
// keys keep the last value; "\u0000" is a string with a NUL in it. Instantiated for
// nlohmann::json and nlohmann::ordered_json.
template <class Json = nlohmann::json>
Json parseJsonInput(std::string_view text, std::size_t maxBytes);

}  // namespace kalamo::text
