#pragma once
// What a merge of a sync file did, list by list, and the one-line Portuguese summary the screens
// show after an import or a sync ("2 notas novas, 1 marca, 3 registros de plano.").

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace kalamo::data {

struct MergeCounts {
  // A tombstone that finds no live local copy is stored, so that it travels on, but counted
  // nowhere: the user has nothing more or less.
  std::int64_t added = 0;    // no local copy: a live record inserted as it came
  std::int64_t updated = 0;  // newer than the local copy: overwrote it
  std::int64_t deleted = 0;  // of the updated, a newer tombstone over a live local copy
  std::int64_t kept = 0;     // the local copy was as new or newer
  std::int64_t refused = 0;  // stamped more than 24 hours after this device's clock: not merged
  // Of the updated notes, those whose replaced body was this device's own edit that the other
  // side had not seen; that body is kept in the note's revisions.
  std::int64_t conflicts = 0;
  bool operator==(const MergeCounts&) const = default;
  MergeCounts& operator+=(const MergeCounts& other);
};

struct MergeReport {
  MergeCounts notes, marks, textMarks, prefs, plans, planDays, attachments, inks;
  bool operator==(const MergeReport&) const = default;
  // Adds another report list by list (a sync run sums the reports of its answers).
  MergeReport& operator+=(const MergeReport& other);
};

// {notes: {added, updated, deleted, kept, refused, conflicts}, marks: {...}, ...}; reading takes
// absent counts as 0 and refuses values that are not whole numbers.
void to_json(nlohmann::json& j, const MergeCounts& c);
void from_json(const nlohmann::json& j, MergeCounts& c);
void to_json(nlohmann::json& j, const MergeReport& r);
void from_json(const nlohmann::json& j, MergeReport& r);

// "2 notas novas, 1 nota atualizada, 1 nota excluída, 3 marcas, 1 traço de tinta,
// 2 preferências, 1 registro de plano." with only the parts above zero, or
// "Nada novo: este aparelho já estava em dia." when there is none. Attachments and kept records
// never appear. Conflicts and refused records follow as sentences of their own (see
// conflictSentence and refusedSentence).
std::string summarizeMerge(const MergeReport& report);

// All lists' refused records, and the notes' conflicts.
std::int64_t refusedCount(const MergeReport& report);
// "1 conflito: a versão deste aparelho foi guardada em Versões anteriores." (count-aware); empty
// for none.
std::string conflictSentence(std::int64_t conflicts);
// "1 registro recusado: a data dele passa de 24 horas à frente do relógio deste aparelho."
// (count-aware); empty for none.
std::string refusedSentence(std::int64_t refused);

// The changes of a merge that make the screens reload: added, updated and deleted of notes,
// marks, text marks and ink; added and updated of preferences, plans and plan days.
// Attachments, kept and refused records do not count.
std::int64_t countMergedChanges(const MergeReport& report);

}  // namespace kalamo::data
