#pragma once
// The reader's questions answered from the installed Bibles and the user's records: a chapter
// or verse range in a main translation with parallel and source-language columns and everything
// drawn over it (getPassage), one verse in every installed translation (getVerseVersions), the
// cross references of a verse with their text (getCrossReferences), and the reference texts the
// reader shows and navigates by (passageReference, selectionText).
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
// with role main / parallel / original), rows, notes (each with the `preview` of its card),
// citedBy (getPassageBacklinks of the range shown: the notes elsewhere that cite it), marks,
// textMarks, ink, misaligned, available, books, recent, library, and the references:
// `reference` (the stored form of the passage, as the last reading is saved), `previous` and
// `next` ({ref, title} of the chapters before and after it in the main translation, crossing
// books; null at either end) and `nearby` ([{chapter, ref}] of up to seven chapters around it;
// none in a one-chapter book).
// Failures: no-data, bad-reference, not-found.
nlohmann::json getPassage(StudyData& data, const nlohmann::json& request);

// Request {book, chapter, verse, ui?}. {ok, title, versions: [descriptor + text + misaligned]}
// with Portuguese translations first, then English, then Italian, then the rest (library order
// inside each group). Failures: bad-reference (verse), not-found.
nlohmann::json getVerseVersions(StudyData& data, const nlohmann::json& request);
// getVerseVersions for each request, in order: the reader learns a chapter's verses at once.
nlohmann::json getManyVerseVersions(StudyData& data, const nlohmann::json& requests);

// Request {book, chapter, verse, version?, limit? (25), ui?}. {ok, title, versionId, items:
// [{book, chapter, verseStart, verseEnd, votes, ref, title, text}]}, best votes first; texts
// over 320 UTF-16 units are shortened at a word boundary. Failures: bad-reference, not-found.
nlohmann::json getCrossReferences(StudyData& data, const nlohmann::json& request);

// Request {book, chapter, verses?: [int], ui?}. {ref, title}: the stored form of the chapter or
// of the verses, runs of consecutive verses as ranges joined by commas ("Romanos 8:1-2, 4"),
// and its display form. Raises std::range_error with the location checks' message for a book,
// chapter or verse out of range.
nlohmann::json passageReference(const nlohmann::json& request);

// Request {book, chapter, verses: [int], version?, ui?}. {ok, reference, version, text}: the
// verses' reference as passageReference gives it, the abbreviation of the version read (its name
// when it has none), and what "Copiar" puts on the clipboard: the text in quotation marks, each
// verse preceded by its number when there are several, then " — ", the reference and the
// abbreviation in parentheses ("“Jesus chorou.” — João 11:35 (BLIVRE)"). Failures: no-data,
// not-found (no installed version has the book).
nlohmann::json selectionText(StudyData& data, const nlohmann::json& request);

}  // namespace kalamo::data
