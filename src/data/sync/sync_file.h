#pragma once
// The sync file: the one JSON document that carries user data between devices, by hand (export
// and import of a file, or one file kept in a shared folder) and as the change sets exchanged
// with the sync server. It holds the eight record lists with tombstones; it is written compact,
// keys in a fixed order, and read in any key order with every record checked.
//
//   {"format":"kalamo-sync","version":1,"exportedAt":...,"notes":[...],"marks":[...],
//    "textMarks":[...],"inks":[...],"prefs":[...],"plans":[...],"planDays":[...],
//    "attachments":[...]}

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/sync/sync_records.h"

namespace kalamo::data {

inline constexpr std::string_view kSyncFormat = "kalamo-sync";
inline constexpr std::int64_t kSyncVersion = 1;

struct SyncFile {
  std::int64_t exportedAt = 0;  // ms; 0 when the input had none; the merge ignores it
  std::vector<SyncNote> notes;
  std::vector<SyncMark> marks;
  std::vector<SyncTextMark> textMarks;
  std::vector<SyncInk> inks;
  std::vector<SyncPref> prefs;
  std::vector<SyncPlan> plans;
  std::vector<SyncPlanDay> planDays;
  std::vector<SyncAttachment> attachments;
  bool operator==(const SyncFile&) const = default;
};

// Records in all eight lists.
std::size_t recordCount(const SyncFile& file);

// What an export carries for the user, deletions apart: "{n} anotações e {m} marcas
// exportadas." (a live note is one "anotação", a live verse or word mark one "marca"; the
// singular for one of either).
std::string summarizeExport(const SyncFile& file);
std::string summarizeExport(std::int64_t liveNotes, std::int64_t liveMarks);

// A document that cannot be read as a sync file; what() is the Portuguese message for the user.
class SyncFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks a whole document, given as JSON text (through text::parseJsonInput, at most
// kSyncFileJsonMaxBytes) or as an already parsed value. The first fault raises SyncFileError:
// "O arquivo não é um JSON válido." (with ": mais de 256 níveis aninhados." or ": mais de 128
// MB." for text past a limit), "Este arquivo não é uma sincronização do Kalamo.", "Arquivo de
// uma versão mais nova do Kalamo. Atualize o app.", "Campo “{key}” inválido." or, for the first
// invalid record, its kind's message followed by the first 120 characters of the record's compact
// JSON ("Nota inválida no arquivo: {..."). One invalid record rejects the whole document. Unknown
// fields are dropped.
SyncFile parseSyncFile(std::string_view text);
inline SyncFile parseSyncFile(const std::string& text) {
  return parseSyncFile(std::string_view(text));
}
inline SyncFile parseSyncFile(const char* text) { return parseSyncFile(std::string_view(text)); }
SyncFile parseSyncFile(const nlohmann::ordered_json& document);
SyncFile parseSyncFile(const nlohmann::json& document);

// The document with its keys and record fields in the file's order.
nlohmann::ordered_json syncFileJson(const SyncFile& file);
// The compact text written to a file or sent to the server: syncFileJson(file).dump(), written
// record by record (sync_writer.h).
std::string syncFileText(const SyncFile& file);

}  // namespace kalamo::data
