#pragma once
// The one search box: what the reader typed as a passage reference, matching verses in one
// translation and matching notes, at once.

#include <nlohmann/json.hpp>

#include "data/study_data.h"

namespace kalamo::data {

// Request {query, version?, limit? (20), ui?}. Result (no envelope): reference (null, or
// {title, ref} when the whole query reads as a passage), verses ([{translationId, title, ref,
// snippet}], all words, one translation: the requested one when installed, else the default
// one) and notes ([{id, title, ref, snippet}], at most 8). A query shorter than 2 UTF-16 units
// gives the empty result without reading anything.
nlohmann::json searchBible(StudyData& data, const nlohmann::json& request);

// {reference: null, verses: [], notes: []}
nlohmann::json emptySearchResult();

}  // namespace kalamo::data
