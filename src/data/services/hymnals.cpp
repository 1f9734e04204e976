/*
 * Answers hymnal requests with JSON envelopes. The operations on a single hymnal test for the
 * empty state, then go through chooseHymnal, which yields either a pack or a failure envelope
 * ready to return. Listing and searching treat the empty state as a successful empty result
 * instead. Search gathers the hits hymnal by hymnal and only then orders them together by what
 * matched.
 */
#include "data/services/hymnals.h"

#include <algorithm>

#include "data/packs/hymnal_pack.h"
#include "data/services/envelope.h"
#include "text/search_query.h"

namespace kalamo::data {

using nlohmann::json;

const char* const kNoHymnalMessage =
    "Nenhum hinário instalado. Gere um pacote de hinário com o comando kalamo-pack christinsong e "
    "copie-o para a pasta de pacotes.";

namespace {

json notFound(const std::string& message) {
  return json{{"ok", false}, {"code", "not-found"}, {"message", message}};
}

// The hymnal named by the id, or the first installed one; the failure envelope otherwise.
std::shared_ptr<HymnalPack> chooseHymnal(StudyData& data, const std::optional<std::string>& id,
                                         json& failure) {
  // A null return always comes with `failure` filled, so callers can return it as it stands. With
  // no hymnal installed this message is used even when an id was given.
  if (data.hymnals.empty()) {
    failure = notFound(kNoHymnalMessage);
    return nullptr;
  }
  if (!id) return data.hymnals.front();
  for (const auto& hymnal : data.hymnals)
    if (hymnal->id() == *id) return hymnal;
  failure = notFound("Hinário não encontrado.");
  return nullptr;
}

// Sort rank, lowest first. Lyrics leaves the switch for the shared return, which also gives a rank
// to a value outside the enumerators.
int foundOrder(HymnFound found) {
  switch (found) {
    case HymnFound::Number:
      return 0;
    case HymnFound::Title:
      return 1;
    case HymnFound::Lyrics:
      break;
  }
  return 2;
}

}  // namespace

json getHymnals(StudyData& data) {
  if (data.empty()) return json{{"ok", true}, {"hymnals", json::array()}};
  json hymnals = json::array();
  for (const auto& hymnal : data.hymnals) hymnals.push_back(hymnal->describe());
  return json{{"ok", true}, {"hymnals", std::move(hymnals)}};
}

json getHymnalIndex(StudyData& data, const std::optional<std::string>& hymnalId) {
  if (data.empty()) return noPacksEnvelope(data);
  json failure;
  const auto hymnal = chooseHymnal(data, hymnalId, failure);
  if (!hymnal) return failure;
  return json{{"ok", true}, {"hymnal", hymnal->describe()}, {"hymns", hymnal->index()}};
}

json getHymn(StudyData& data, const std::optional<std::string>& hymnalId, std::int64_t seq) {
  if (data.empty()) return noPacksEnvelope(data);
  json failure;
  const auto hymnal = chooseHymnal(data, hymnalId, failure);
  if (!hymnal) return failure;
  const auto hymn = hymnal->get(seq);
  if (!hymn) return notFound("Hino não encontrado.");
  return json{{"ok", true}, {"hymn", *hymn}};
}

json searchHymns(StudyData& data, std::string_view query,
                 const std::optional<std::string>& hymnalId) {
  if (data.empty()) return json{{"ok", true}, {"query", query}, {"hits", json::array()}};
  std::vector<HymnHit> hits;
  const std::string searched = text::searchedText(query);
  for (const auto& hymnal : data.hymnals) {
    // An id that matches no hymnal skips them all and ends in `ok` true with no hits, where
    // getHymnalIndex and getHymn answer not-found.
    if (hymnalId && hymnal->id() != *hymnalId) continue;
    std::vector<HymnHit> some = hymnal->search(searched);
    hits.insert(hits.end(), std::make_move_iterator(some.begin()),
                std::make_move_iterator(some.end()));
  }
  // The sort must be stable: equal ranks keep hymnal order and each pack's own order. If the first
  // hymnal gives title, lyrics and the second number, title, the result is second's number,
  // first's title, second's title, first's lyrics.
  std::stable_sort(hits.begin(), hits.end(), [](const HymnHit& a, const HymnHit& b) {
    return foundOrder(a.found) < foundOrder(b.found);
  });
  return json{{"ok", true}, {"query", query}, {"hits", hits}};
}

}  // namespace kalamo::data
