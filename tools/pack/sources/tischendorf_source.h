#pragma once
// The Tischendorf 8th edition word-per-line text:
// "MT 1:1.1 C Βίβλος Βίβλος N-NSF 976 βίβλος ! βίβλος" — book, chapter:verse.word, break mark
// (C chapter, P paragraph, "." none), the word as printed (Kethiv) and as read (Qere), Robinson
// morphology, Strong number, lemma, "!", lemma (optionally followed by a sense mark "(I)").

#include <string>
#include <string_view>
#include <vector>

#include "pack/sources/versification.h"

namespace kalamo::pack {

struct TischendorfWord {
  int book = 0;
  int chapter = 0;
  int verse = 0;
  int position = 0;
  std::string text;
  std::string morph;
  std::string strong;  // G976 as G0976
  std::string lemma;
};

std::vector<TischendorfWord> parseTischendorf(std::string_view text, const std::string& fileLabel);

// The verses of the words, the words of a verse joined by single spaces.
std::vector<NativeVerse> tischendorfVerses(const std::vector<TischendorfWord>& words);

// Where the Tischendorf numbering departs from the standard: John 1:39-52 (his 1:38-39 are the
// standard 1:38), 2 Corinthians 13:13 (standard 13:14), 3 John 1:15 (joined to 1:14) and
// Revelation 12:18 (opens the standard 13:1).
Versification tischendorfVersification();

}  // namespace kalamo::pack
