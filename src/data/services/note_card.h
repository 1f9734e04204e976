#pragma once
// The note card: how a note is listed outside the notes panel (the reader's recent notes, the
// home screen). Its preview is one short line of the note: the body's first line without link
// brackets and Markdown marks, or, for a sermon record without a body, its caption.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "data/repos/note.h"

namespace kalamo::data {

struct NoteCard {
  std::string id;
  std::string title;  // display form of the note's passage
  std::string preview;
  std::int64_t book = 0;
  std::int64_t chapter = 0;
  std::int64_t verse = 0;  // the note's first verse
  bool operator==(const NoteCard&) const = default;
};

// A blank body gives the sermon caption: "Sermão pregado" (kind sermon_preached) or "Sermão
// ouvido", the event date as DD/MM/YYYY and the source, joined by " · ". Otherwise every note
// link [[target|label]] becomes its label (its target when the label is missing or empty), the
// characters # * _ > ` are removed, and the first line is kept, cut to 89 UTF-16 units plus "…"
// when longer than 90.
std::string notePreview(const Note& note);

// The whole body as one plain line, for the notes page and a note's earlier versions: embeds
// (![[…]] and ![…](…)) are dropped, note links become their labels as above and Markdown links
// [label](…) their labels, each line loses its leading quote, heading and list marks, the marks = *
// _ ` ~ and <u></u> go, and every run of white space becomes one space.
std::string notePlainText(std::string_view body);

// The card of a note, with book names in `lang` (pt, en, it, es).
NoteCard noteCard(const Note& note, std::string_view lang = "pt");
std::vector<NoteCard> noteCards(const std::vector<Note>& notes, std::string_view lang = "pt");

void to_json(nlohmann::json& j, const NoteCard& card);

}  // namespace kalamo::data
