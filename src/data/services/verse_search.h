#pragma once
// The search page: every verse that holds the query, in canonical order, across every installed
// Bible or one, with hits per book and filters by testament and book range; the passages the
// query names; and the matching notes.

#include <nlohmann/json.hpp>

#include "data/study_data.h"

namespace kalamo::data {

// Request {query, version? (one translation id; absent or null: every installed Bible),
// wholeWord? (true: "amor" does not find amorreus; false: the last word is a word prefix),
// testament? ("OT", "NT", "DC"), bookFrom?, bookTo? (catalogue ids, inclusive), book? (only this
// book: the chart's filter), offset? (0), limit? (60, at most 500), ui?}.
//
// Result {query, wholeWord, version (the id searched, or null for all), versions ([{id, label,
// name}] of every installed Bible), references ([{title, ref}]: every passage when the whole
// query reads as passages, title in display form, ref where the reader opens it), books ([{book,
// name, testament, count}] in catalogue order: hits per book inside the testament and range,
// before the book filter), total (hits after every filter), offset, hits ([{translationId,
// label, book, chapter, verse, title, ref, chapterRef, segments}] from offset on, by book,
// chapter, verse and then library order), original ([{strong, label, lemma, translit, gloss}]:
// the Strong numbers searched when the query is one ("G3056", "h7225") or is made of Greek or
// Hebrew words, which then find the verses holding their numbers through the lexicon pack, shown
// without highlights), and on the first page only (offset 0, else empty): notes ([{id, title,
// ref, segments}], at most 200, best first) and catalogue ([{book, name, testament}], every
// book, for the range filter)}. A query shorter than 2 UTF-16 units, or with no word, gives no
// hits.
nlohmann::json searchVerses(StudyData& data, const nlohmann::json& request);

}  // namespace kalamo::data
