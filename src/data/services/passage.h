#pragma once
// The reader's questions answered from the installed Bibles and the user's records: a chapter
// or verse range in a main translation with parallel and source-language columns and everything
// drawn over it (getPassage), one verse in every installed translation (getVerseVersions), and
// the cross references of a verse with their text (getCrossReferences).
//
// Requests and results are the JSON the page exchanges with the study service. A failure the
// user can cause comes back as {ok: false, code, message}; a success has ok true. Failures of
// the layers below (a database error, a book outside the catalogue) are raised.

#include <nlohmann/json.hpp>

#include "data/study_data.h"

namespace kalamo::data {

// "Nenhuma Bíblia instalada." and how to build the Bible packs.
extern const char* const kNoBibleMessage;

// Request {ref, version?, parallel?, ui?}. The passage view: book, chapter, verseStart,
// verseEnd, title, bookName, testament, chapterCount, verseCount, columns (version descriptors
// with role main / parallel / original), rows, notes, marks, textMarks, ink, misaligned,
// available, books, recent, library. Failures: no-data, bad-reference, not-found.
nlohmann::json getPassage(StudyData& data, const nlohmann::json& request);

// Request {book, chapter, verse, ui?}. {ok, title, versions: [descriptor + text + misaligned]}
// with Portuguese translations first, then English, then Italian, then the rest (library order
// inside each group). Failures: bad-reference (verse), not-found.
nlohmann::json getVerseVersions(StudyData& data, const nlohmann::json& request);

// Request {book, chapter, verse, version?, limit? (25), ui?}. {ok, title, versionId, items:
// [{book, chapter, verseStart, verseEnd, votes, ref, title, text}]}, best votes first; texts
// over 320 UTF-16 units are shortened at a word boundary. Failures: bad-reference, not-found.
nlohmann::json getCrossReferences(StudyData& data, const nlohmann::json& request);

}  // namespace kalamo::data
