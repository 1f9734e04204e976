#pragma once
// The synced collections, described once: the name of each list in the sync file and in a merge
// report, its table in the user database, the entity key's prefix, the message of an invalid
// record, and where it stands in the document. Everything that walks the lists of a sync file or
// of a merge report — validation, the document's writer, record counts, the server exchange, the
// push batches, the report's JSON and sums — walks them through forEachList / forEachCount,
// in the order of this table (the merge order).

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "data/sync/merge_report.h"
#include "data/sync/sync_file.h"

namespace kalamo::data {

// Which merged changes of a collection make the screens reload (countMergedChanges).
enum class Reloads { Never, AddedUpdated, AddedUpdatedDeleted };

struct Collection {
  std::string_view name;         // list in the sync file and in a MergeReport ("notes")
  std::string_view table;        // user database table
  std::string_view identity;     // its identity columns, the order of an export
  std::string_view keyPrefix;    // entity key: "{prefix}:{identity}"
  std::string_view invalid;      // message of an invalid record, before its JSON
  std::size_t documentPosition;  // place of the list in a written sync file
  Reloads reloads;
};

inline constexpr std::array<Collection, 8> kCollections = {{
    {"notes", "notes", "id", "note", "Nota inválida no arquivo: ", 0, Reloads::AddedUpdatedDeleted},
    {"marks", "marks", "book, chapter, verse, style", "mark", "Marca inválida no arquivo: ", 1,
     Reloads::AddedUpdatedDeleted},
    {"textMarks", "text_marks", "id", "text", "Marca de trecho inválida no arquivo: ", 2,
     Reloads::AddedUpdatedDeleted},
    {"prefs", "settings", "key", "pref", "Preferência inválida no arquivo: ", 4,
     Reloads::AddedUpdated},
    {"plans", "plan_starts", "plan_id", "plan", "Plano inválido no arquivo: ", 5,
     Reloads::AddedUpdated},
    {"planDays", "plan_reads", "plan_id, day", "planday", "Dia de plano inválido no arquivo: ", 6,
     Reloads::AddedUpdated},
    {"attachments", "attachments", "id", "attachment", "Anexo inválido no arquivo: ", 7,
     Reloads::Never},
    {"inks", "ink_strokes", "id", "ink", "Traço de tinta inválido no arquivo: ", 3,
     Reloads::AddedUpdatedDeleted},
}};

// Calls fn(collection, list) for each list of the file, in the table's order.
template <class File, class Fn>
void forEachList(File& f, Fn&& fn) {
  fn(kCollections[0], f.notes);
  fn(kCollections[1], f.marks);
  fn(kCollections[2], f.textMarks);
  fn(kCollections[3], f.prefs);
  fn(kCollections[4], f.plans);
  fn(kCollections[5], f.planDays);
  fn(kCollections[6], f.attachments);
  fn(kCollections[7], f.inks);
}

// Calls fn(collection, counts) for each list of the report, in the table's order.
template <class Report, class Fn>
void forEachCount(Report& r, Fn&& fn) {
  fn(kCollections[0], r.notes);
  fn(kCollections[1], r.marks);
  fn(kCollections[2], r.textMarks);
  fn(kCollections[3], r.prefs);
  fn(kCollections[4], r.plans);
  fn(kCollections[5], r.planDays);
  fn(kCollections[6], r.attachments);
  fn(kCollections[7], r.inks);
}

// The collections in the order their lists stand in a written sync file.
constexpr std::array<const Collection*, 8> inDocumentOrder() {
  std::array<const Collection*, 8> out{};
  for (const Collection& c : kCollections) out[c.documentPosition] = &c;
  return out;
}

}  // namespace kalamo::data
