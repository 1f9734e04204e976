#pragma once
// The graph of the most recently changed notes: nodes for notes ("note:{id}"), chapters
// ("passage:{book}:{chapter}", chapter 0 for a whole book) and topics ("topic:{key}"); an
// "attached" edge from each note to its own chapter and a "cites" edge to what each of its
// citations names. Nodes keep their first label; an edge between a node and itself, or between
// two nodes already joined, is skipped; `degree` counts the edges of a node.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "data/study_data.h"

namespace kalamo::data {

inline constexpr std::int64_t kDefaultGraphLimit = 300;

// {ok: true, nodes: [{id, kind, label, target, degree}], edges: [{from, to, kind}], truncated}
// over the `limit` most recently changed live notes; truncated counts the live notes left out.
nlohmann::json getNoteGraph(StudyData& data, std::int64_t limit = kDefaultGraphLimit,
                            std::string_view ui = "pt");

}  // namespace kalamo::data
