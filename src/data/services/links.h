#pragma once
// What the citations in notes tie together: the notes elsewhere that cite a verse (backlinks)
// and the page of one topic (the notes citing it, with the topics and passages cited alongside).
// Both read only the live notes that hold "[[" (NotesRepo::withLinks), most recently changed
// first. References are parsed and formatted in the `ui` language ("pt" by default).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "data/repos/note.h"
#include "data/study_data.h"
#include "text/note_links.h"

namespace kalamo::data {

// The title of a note in lists: noteTitle of the body (longer than 90 code units: cut to 89 and
// "…"), else "Nota", or for a sermon "Sermão pregado"/"Sermão ouvido" and " · {source}" when it
// has one.
std::string noteListTitle(const Note& note);

// The stored text form of the note's own passage ("João 3:16-18").
std::string notePassageRef(const Note& note, std::string_view ui = "pt");

// {id, title, ref, kind, label}: a note in a backlink or topic list, with the label of the
// citation that matched.
nlohmann::json noteLinkItem(const Note& note, const text::NoteLink& link, std::string_view ui);

// The notes that cite a passage containing the verse, each once, with the label of its first
// such citation. A note attached to the verse itself is left out.
nlohmann::json getBacklinks(StudyData& data, std::int64_t book, std::int64_t chapter,
                            std::int64_t verse, std::string_view ui = "pt");

// The notes that cite a passage sharing a verse with first..last of the chapter, each once, with
// the label of its first such citation: the backlinks of a passage on screen. A note attached to
// a verse of that range is left out (the passage lists it already).
nlohmann::json getPassageBacklinks(StudyData& data, int book, int chapter, int first, int last,
                                   std::string_view ui = "pt");

// {ok: true, topic, key, notes, related: [{topic, key, count}], passages: [{ref, count}],
// packTopics: [{pack, packName, topic, attribution, passages}]} (the installed topical indexes).
// `topic` is the spelling of the most recently changed note citing it, else the trimmed request.
nlohmann::json getTopic(StudyData& data, std::string_view topic, std::string_view ui = "pt");

}  // namespace kalamo::data
