/*
 * Adds up, reads, writes and words the counts of a merge. Summing, JSON and the totals go through
 * forEachCount, so they share the order and list names of kCollections. summarizeMerge picks its
 * fields by hand instead, because it groups several lists under one noun, and appends the conflict
 * and refusal sentences built further down.
 */
#include "data/sync/merge_report.h"

#include <array>
#include <utility>
#include <vector>

#include "data/sync/collections.h"

namespace kalamo::data {

using nlohmann::json;

MergeCounts& MergeCounts::operator+=(const MergeCounts& o) {
  added += o.added;
  updated += o.updated;
  deleted += o.deleted;
  kept += o.kept;
  refused += o.refused;
  conflicts += o.conflicts;
  return *this;
}

namespace {

std::int64_t countOf(const json& j, const char* name) {
  // An absent or null count is 0. A number written with a fraction part, even 1.0, is stored by
  // the JSON library as floating point and is refused.
  const auto it = j.find(name);
  if (it == j.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) throw json::type_error::create(302, "contagem inválida", &j);
  return it->get<std::int64_t>();
}

}  // namespace

MergeReport& MergeReport::operator+=(const MergeReport& other) {
  // Both walks visit the lists in the same order, so the index i pairs each list with its
  // counterpart in the other report.
  std::array<const MergeCounts*, kCollections.size()> theirs{};
  std::size_t i = 0;
  forEachCount(other, [&](const Collection&, const MergeCounts& c) { theirs[i++] = &c; });
  i = 0;
  forEachCount(*this, [&](const Collection&, MergeCounts& c) { c += *theirs[i++]; });
  return *this;
}

void to_json(json& j, const MergeCounts& c) {
  j = {{"added", c.added}, {"updated", c.updated}, {"deleted", c.deleted},
       {"kept", c.kept},   {"refused", c.refused}, {"conflicts", c.conflicts}};
}

void from_json(const json& j, MergeCounts& c) {
  if (!j.is_object()) throw json::type_error::create(302, "contagens inválidas", &j);
  // Positional: the order must stay that of the fields of MergeCounts.
  c = {countOf(j, "added"), countOf(j, "updated"), countOf(j, "deleted"),
       countOf(j, "kept"),  countOf(j, "refused"), countOf(j, "conflicts")};
}

void to_json(json& j, const MergeReport& r) {
  j = json::object();
  forEachCount(r, [&j](const Collection& c, const MergeCounts& counts) { j[c.name] = counts; });
}

void from_json(const json& j, MergeReport& r) {
  if (!j.is_object()) throw json::type_error::create(302, "relatório inválido", &j);
  forEachCount(r, [&j](const Collection& c, MergeCounts& counts) {
    const auto it = j.find(c.name);
    // Assigns in both cases, so a report that already held counts keeps none of them when a list
    // is absent.
    counts = it == j.end() || it->is_null() ? MergeCounts{} : it->get<MergeCounts>();
  });
}

std::string summarizeMerge(const MergeReport& r) {
  struct Part {
    std::int64_t count;
    const char* singular;
    const char* plural;
  };
  const std::array<Part, 7> parts = {{
      {r.notes.added, "nota nova", "notas novas"},
      {r.notes.updated - r.notes.deleted, "nota atualizada", "notas atualizadas"},
      {r.notes.deleted, "nota excluída", "notas excluídas"},
      {r.marks.added + r.marks.updated + r.textMarks.added + r.textMarks.updated, "marca",
       "marcas"},
      {r.inks.added + r.inks.updated, "traço de tinta", "traços de tinta"},
      {r.prefs.added + r.prefs.updated, "preferência", "preferências"},
      {r.plans.added + r.plans.updated + r.planDays.added + r.planDays.updated, "registro de plano",
       "registros de plano"},
  }};
  std::string text;
  for (const Part& part : parts) {
    if (part.count <= 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(part.count) + " " + (part.count == 1 ? part.singular : part.plural);
  }
  const std::string conflicts = conflictSentence(r.notes.conflicts);
  const std::string refused = refusedSentence(refusedCount(r));
  // Kept records and attachments alone still end in this message, since they add no part.
  if (text.empty() && conflicts.empty() && refused.empty())
    return "Nada novo: este aparelho já estava em dia.";
  std::string out = text.empty() ? "" : text + ".";
  // The space goes in only after earlier text, so a report with nothing but refusals starts
  // directly with their sentence.
  for (const std::string* sentence : {&conflicts, &refused})
    if (!sentence->empty()) out += (out.empty() ? "" : " ") + *sentence;
  return out;
}

std::int64_t refusedCount(const MergeReport& report) {
  std::int64_t n = 0;
  forEachCount(report, [&n](const Collection&, const MergeCounts& c) { n += c.refused; });
  return n;
}

std::string conflictSentence(std::int64_t n) {
  if (n <= 0) return {};
  if (n == 1) return "1 conflito: a versão deste aparelho foi guardada em Versões anteriores.";
  return std::to_string(n) +
         " conflitos: as versões deste aparelho foram guardadas em Versões anteriores.";
}

std::string refusedSentence(std::int64_t n) {
  if (n <= 0) return {};
  if (n == 1)
    return "1 registro recusado: a data dele passa de 24 horas à frente do relógio deste "
           "aparelho.";
  return std::to_string(n) +
         " registros recusados: a data deles passa de 24 horas à frente do relógio deste "
         "aparelho.";
}

std::int64_t countMergedChanges(const MergeReport& r) {
  std::int64_t n = 0;
  forEachCount(r, [&n](const Collection& c, const MergeCounts& counts) {
    // The table decides what counts: attachments add nothing, and preferences and plans leave out
    // their deleted count.
    if (c.reloads != Reloads::Never) n += counts.added + counts.updated;
    if (c.reloads == Reloads::AddedUpdatedDeleted) n += counts.deleted;
  });
  return n;
}

}  // namespace kalamo::data
