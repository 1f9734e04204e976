#pragma once
// The tagged text of the Bíblia Livre: one file per book with a header (\name-long, \name-short,
// \abbreviation, \ubs-code, each closed by its \* twin) and then "\v Gn.1.1" lines, each
// followed by the verse text over one or more lines. Inside the text, \added…\*added marks words
// added by the translators (kept as text), \fn…\*fn footnotes (with \key inside) and \ref…\*ref
// cross references are removed, and \psalm-title…\*psalm-title (psalm headings, not verses of
// the standard numbering) is dropped.
//
// The upstream files carry a few slips that the reader repairs: a closing marker written without
// its backslash ("*fn") or followed by punctuation ("\*added."), a marker with a trailing space,
// and a footnote whose closing marker was typed as a second "\fn" (told apart from a stray opening
// "\fn" by whether a "\*fn" follows in the verse), and footnote text left in the verse (an
// alternative rendering "Ou: …" marked as added words, a footnote's second reading after its
// closing marker, the "Comparar com …" tail of a footnote that lost its opening). Anything else
// unexpected is a SourceError.

#include <string>
#include <string_view>
#include <vector>

#include "pack/sources/versification.h"

namespace kalamo::pack {

struct LivreBook {
  int book = 0;
  std::string name;  // \name-short
  std::vector<NativeVerse> verses;
};

LivreBook parseLivreBook(std::string_view text, const std::string& fileLabel);

// Joins two pieces of verse text that stood on separate lines: a space goes between them when
// neither side has one and a word or closing punctuation meets a word or opening quote.
void appendTextPiece(std::string& out, std::string_view piece);

}  // namespace kalamo::pack
