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
  refused += o.refused;
  conflicts += o.conflicts;
  return *this;
}

namespace {

// The lists of a report with their names in the document.
template <class Report>
auto lists(Report& r) {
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
  j = {{"added", c.added}, {"updated", c.updated}, {"deleted", c.deleted},
       {"kept", c.kept},   {"refused", c.refused}, {"conflicts", c.conflicts}};
}

void from_json(const json& j, MergeCounts& c) {
  if (!j.is_object()) throw json::type_error::create(302, "contagens inválidas", &j);
  c = {countOf(j, "added"), countOf(j, "updated"), countOf(j, "deleted"),
       countOf(j, "kept"),  countOf(j, "refused"), countOf(j, "conflicts")};
}

void to_json(json& j, const MergeReport& r) {
  j = json::object();
  for (const auto& [name, counts] : lists(r)) j[name] = *counts;
}

void from_json(const json& j, MergeReport& r) {
  if (!j.is_object()) throw json::type_error::create(302, "relatório inválido", &j);
  for (const auto& [name, counts] : lists(r)) {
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
  if (text.empty() && conflicts.empty() && refused.empty())
    return "Nada novo: este aparelho já estava em dia.";
  std::string out = text.empty() ? "" : text + ".";
  for (const std::string* sentence : {&conflicts, &refused})
    if (!sentence->empty()) out += (out.empty() ? "" : " ") + *sentence;
  return out;
}

std::int64_t refusedCount(const MergeReport& report) {
  std::int64_t n = 0;
  for (const auto& [name, counts] : lists(report)) n += counts->refused;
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
  const auto all = [](const MergeCounts& c) { return c.added + c.updated + c.deleted; };
  const auto fresh = [](const MergeCounts& c) { return c.added + c.updated; };
  return all(r.notes) + all(r.marks) + all(r.textMarks) + fresh(r.prefs) + fresh(r.plans) +
         fresh(r.planDays) + all(r.inks);
}

}  // namespace kalamo::data
