#pragma once
// The source-language text from the lexicon pack: a passage word by word (getOriginalText) and
// the study of one Strong number (getWordStudy): its entry, the parts of a clicked compound
// word, its frequency by book and a page of its occurrences with the verse in a readable
// translation. Results are envelopes: {ok: true, ...} or {ok: false, code, message}.

#include <nlohmann/json.hpp>

#include "data/study_data.h"

namespace kalamo::data {

// "O léxico (texto original com Strong e morfologia) não está instalado." and how to build it.
extern const char* const kNoLexiconMessage;

// Request {book, chapter, verseStart?, verseEnd?}. {ok, book, chapter, language (grc | hbo),
// direction, textName, verses: [{verse, words}], attribution}. Failures: no-data (no lexicon),
// not-found (a deuterocanonical book). A book outside the catalogue is raised.
nlohmann::json getOriginalText(StudyData& data, const nlohmann::json& request);

// Request {strong, book?, chapter?, verse?, position?, version?, limit? (30, at most 200),
// offset? (0), ui? (pt)}. {ok, strong, strongLabel, language, direction, entry, word, parts,
// total, byBook, occurrences, versionId, attribution}. Failures: no-data, bad-reference
// ("Strong inválido.").
nlohmann::json getWordStudy(StudyData& data, const nlohmann::json& request);

}  // namespace kalamo::data
