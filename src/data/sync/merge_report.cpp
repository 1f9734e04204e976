/*
 * Adds up merge counts, carries them to and from JSON and turns them into one Portuguese sentence.
 * Addition and both JSON directions of a report walk the same table of names and pointers, so a
 * list entered there is covered by all three. Reading is lenient about what is absent and strict
 * about what is present: a missing or null entry becomes zero, a wrong type throws the JSON
 * library's type_error. The summary does not use the table and picks its fields by hand.
 */
#include "data/sync/merge_report.h"

#include <array>
#include <utility>
#include <vector>

namespace kalamo::data {

using nlohmann::json;

MergeCounts& MergeCounts::operator+=(const MergeCounts& o) {
  added += o.added;
  updated += o.updated;
  deleted += o.deleted;
  kept += o.kept;
  return *this;
}

namespace {

// The lists of a report with their names in the document.
template <class Report>
auto lists(Report& r) {
  // The pointers are const for a const report and writable otherwise, so the same function serves
  // writing and reading. They point into r and must not outlive it. The size has to match the
  // entries, since a spare slot would hold null pointers that the loops dereference.
  return std::array<std::pair<const char*, decltype(&r.notes)>, 8>{{{"notes", &r.notes},
                                                                    {"marks", &r.marks},
                                                                    {"textMarks", &r.textMarks},
                                                                    {"prefs", &r.prefs},
                                                                    {"plans", &r.plans},
                                                                    {"planDays", &r.planDays},
                                                                    {"attachments", &r.attachments},
                                                                    {"inks", &r.inks}}};
}

std::int64_t countOf(const json& j, const char* name) {
  const auto it = j.find(name);
  if (it == j.end() || it->is_null()) return 0;
  // A floating-point number is refused even when it is whole, so 2.0 throws while 2 passes.
  if (!it->is_number_integer()) throw json::type_error::create(302, "contagem inválida", &j);
  return it->get<std::int64_t>();
}

}  // namespace

MergeReport& MergeReport::operator+=(const MergeReport& other) {
  const auto mine = lists(*this);
  const auto theirs = lists(other);
  for (std::size_t i = 0; i < mine.size(); ++i) *mine[i].second += *theirs[i].second;
  return *this;
}

void to_json(json& j, const MergeCounts& c) {
  j = {{"added", c.added}, {"updated", c.updated}, {"deleted", c.deleted}, {"kept", c.kept}};
}

void from_json(const json& j, MergeCounts& c) {
  if (!j.is_object()) throw json::type_error::create(302, "contagens inválidas", &j);
  // All four counts are read before c is assigned, so a throw leaves c as it was.
  c = {countOf(j, "added"), countOf(j, "updated"), countOf(j, "deleted"), countOf(j, "kept")};
}

void to_json(json& j, const MergeReport& r) {
  j = json::object();
  for (const auto& [name, counts] : lists(r)) j[name] = *counts;
}

void from_json(const json& j, MergeReport& r) {
  if (!j.is_object()) throw json::type_error::create(302, "relatório inválido", &j);
  for (const auto& [name, counts] : lists(r)) {
    // An absent list resets its counts to zero instead of keeping what r held. Lists are stored as
    // they are read, so a throw midway leaves the earlier ones already replaced.
    const auto it = j.find(name);
    *counts = it == j.end() || it->is_null() ? MergeCounts{} : it->get<MergeCounts>();
  }
}

std::string summarizeMerge(const MergeReport& r) {
  struct Part {
    std::int64_t count;
    const char* singular;
    const char* plural;
  };
  // A deletion is also counted in updated, so it is subtracted for notes: updated 3 with deleted 1
  // gives "2 notas atualizadas, 1 nota excluída". The other kinds have no part for deletions,
  // which stay inside their updated number.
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
    // Below zero is possible too: counts read from JSON may have more deleted than updated.
    if (part.count <= 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(part.count) + " " + (part.count == 1 ? part.singular : part.plural);
  }
  return text.empty() ? "Nada novo: este aparelho já estava em dia." : text + ".";
}

}  // namespace kalamo::data
