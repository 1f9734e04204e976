#pragma once
// The one search box: what the reader typed as a passage reference, matching verses in one
// translation and matching notes, at once.

#include <nlohmann/json.hpp>
#include <string>

#include "data/study_data.h"

namespace kalamo::data {

// Request {query, version?, limit? (20), ui?}. Result (no envelope): reference (null, or
// {title, ref} when the whole query reads as a passage), verses ([{translationId, title, ref,
// snippet}], all words (the last one whole unless wholeWord is false), one translation: the
// requested one when installed, else the default one) and notes ([{id, title, ref, snippet}], at
// most 8). A query shorter than 2 UTF-16 units gives the empty result without reading anything.
nlohmann::json searchBible(StudyData& data, const nlohmann::json& request);

// At most `limit` notes matching `query` (phrases; whole words unless `wholeWords` is false), as
// [{id, title, ref, snippet}]: the title in display form, the ref of the note's passage, the
// snippet with its hits marked.
nlohmann::json noteHits(NotesRepo& notes, const std::string& query, bool wholeWords,
                        const std::string& lang, int limit);

// {reference: null, references: [], verses: [], notes: []}
nlohmann::json emptySearchResult();

// Every passage the whole query names ("Jo 3:16, 18", "Mt 5-7"), as [{title, ref}]: the title in
// display form, the ref where the reader opens it (its first chapter for a range across
// chapters). Empty when the query is not wholly passages. searchBible answers it as
// `references`.
nlohmann::json passageOffers(const std::string& query, const std::string& lang);

}  // namespace kalamo::data
