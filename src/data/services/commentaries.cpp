/*
 * Answers requests about the installed commentaries with JSON envelopes. The verse and chapter
 * requests follow the same path: refuse the empty state, check the place with chapterOf, pick the
 * packs with chosen, then put a pack's description and its entries into the reply. Search takes no
 * place and merges the hits of the packs by rank. The order of the checks decides which failure
 * code the caller sees.
 */
#include "data/services/commentaries.h"

#include <algorithm>

#include "data/packs/commentary_pack.h"
#include "data/services/envelope.h"
#include "data/services/request_fields.h"
#include "text/books.h"
#include "text/reference.h"

namespace kalamo::data {

using nlohmann::json;

const char* const kNoCommentaryMessage =
    "Nenhum comentário instalado. Importe um módulo SWORD em “Importar módulos SWORD” ou com "
    "kalamo-pack sword MÓDULO --out PASTA.";

namespace {

// Serves both as the limit when one commentary is searched and as the cap on the merged list, so
// changing it moves both.
constexpr int kOneCommentaryHits = 40;
constexpr int kEachCommentaryHits = 10;

json notFound() { return failureEnvelope("not-found", "Comentário não encontrado."); }

// The commentaries asked for: the one with that id, or all; none when the id is not installed.
std::optional<std::vector<std::shared_ptr<CommentaryPack>>> chosen(
    StudyData& data, const std::optional<std::string>& packId) {
  // The result has three forms: nullopt for an id that is not installed, an empty list when no id
  // was given and nothing is installed, and otherwise the packs to read. Callers test the first
  // form before they dereference.
  if (!packId) return data.commentaries;
  for (const auto& c : data.commentaries)
    if (c->id() == *packId) return std::vector<std::shared_ptr<CommentaryPack>>{c};
  return std::nullopt;
}

// book and chapter of a request, checked against the catalogue.
std::optional<std::pair<int, int>> chapterOf(const json& at) {
  const auto book = intField(at, "book");
  const auto chapter = intField(at, "chapter");
  // Presence is tested before the values are dereferenced. Only the lower bound of the chapter is
  // checked here, so chapter 200 of a known book passes and goes on to the packs.
  if (!book || !chapter || !text::isKnownBook(*book) || *chapter < 1) return std::nullopt;
  return std::make_pair(*book, *chapter);
}

json badPlace() { return failureEnvelope("bad-reference", "Versículo inválido."); }

}  // namespace

json listCommentaries(StudyData& data) {
  json list = json::array();
  for (const auto& c : data.commentaries) list.push_back(c->describe());
  return json{{"ok", true}, {"commentaries", std::move(list)}};
}

json getCommentary(StudyData& data, const json& at, const std::optional<std::string>& packId) {
  if (data.empty()) return noPacksEnvelope(data);
  const auto place = chapterOf(at);
  const auto verse = intField(at, "verse");
  if (!place || !verse || *verse < 1) return badPlace();
  const auto packs = chosen(data, packId);
  if (!packs) return notFound();
  // Reached only without a chosen id. An id given while nothing is installed has already ended as
  // not-found above, whereas getChapterCommentary tests for no commentaries first and answers
  // no-data.
  if (packs->empty()) return failureEnvelope("no-data", kNoCommentaryMessage);
  // The verse is passed as both start and end, so the title names a single verse.
  const std::string title = text::displayReference(
      text::formatReference({place->first, place->second, *verse, *verse}, uiLanguage(at)));
  json out = json::array();
  for (const auto& c : *packs) {
    json one = c->describe();
    one["entries"] = c->forVerse(place->first, place->second, *verse);
    out.push_back(std::move(one));
  }
  return json{{"ok", true}, {"title", title}, {"commentaries", std::move(out)}};
}

json getChapterCommentary(StudyData& data, const json& at,
                          const std::optional<std::string>& packId) {
  if (data.empty()) return noPacksEnvelope(data);
  const auto place = chapterOf(at);
  if (!place) return badPlace();
  if (data.commentaries.empty()) return failureEnvelope("no-data", kNoCommentaryMessage);
  const auto packs = chosen(data, packId);
  if (!packs) return notFound();
  // Without a choice: the first commentary that treats the chapter, else the first.
  for (const auto& c : *packs) {
    std::vector<CommentaryEntry> entries = c->forChapter(place->first, place->second);
    if (entries.empty() && c != packs->back()) continue;
    return json{{"ok", true}, {"commentary", c->describe()}, {"entries", std::move(entries)}};
  }
  return notFound();
}

json searchCommentary(StudyData& data, std::string_view query,
                      const std::optional<std::string>& packId) {
  // This envelope is also the reply in the empty state and for an unknown id: search reports no
  // hits there instead of a failure.
  json out{{"ok", true}, {"query", query}, {"hits", json::array()}};
  if (data.empty()) return out;
  const auto packs = chosen(data, packId);
  if (!packs) return out;
  std::vector<CommentaryHit> hits;
  for (const auto& c : *packs) {
    std::vector<CommentaryHit> some =
        c->search(query, packId ? kOneCommentaryHits : kEachCommentaryHits);
    std::move(some.begin(), some.end(), std::back_inserter(hits));
  }
  // A lower rank comes first. The sort is stable, so hits of equal rank keep the order of the
  // packs and, within a pack, the order its search gave.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const CommentaryHit& a, const CommentaryHit& b) { return a.rank < b.rank; });
  // With five commentaries giving 10 hits each, the 50 are cut to 40; with three, all 30 stay. The
  // cut must follow the sort, or it would drop the last packs instead of the weakest hits.
  if (hits.size() > kOneCommentaryHits) hits.resize(kOneCommentaryHits);
  out["hits"] = hits;
  return out;
}

}  // namespace kalamo::data
