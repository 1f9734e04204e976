#pragma once
// The Westminster Leningrad Codex in the OpenScriptures OSIS files (one per book):
// <verse osisID="Gen.1.1"><w lemma="b/7225" morph="HR/Ncfsa">בְּ/רֵאשִׁ֖ית</w>…<seg
// type="x-sof-pasuq">׃</seg></verse>. Morpheme slashes are removed from the displayed words,
// notes (Qere readings, editorial remarks) are left out, a maqqef joins its neighbours, the
// paragraph marks (pe, samekh) are dropped; words are composed (NFC). VerseMap.xml lists where the
// Hebrew numbering differs from the KJV; a verse split between two KJV verses goes whole to the
// first.

#include <filesystem>
#include <string>
#include <vector>

#include "pack/sources/versification.h"

namespace kalamo::pack {

struct WlcWord {
  int book = 0;
  int chapter = 0;
  int verse = 0;
  int position = 0;        // 1-based among the words of the verse
  std::string text;        // with the morpheme slashes kept ("בְּ/רֵאשִׁ֖ית")
  std::string lemma;       // "b/7225"
  std::string morph;       // "HR/Ncfsa"
  std::size_t offset = 0;  // of the <w> element in the file (see lineAt)
};

struct WlcBook {
  std::vector<NativeVerse> verses;
  std::vector<WlcWord> words;
};

// A word as displayed: "בְּ/רֵאשִׁ֖ית" -> "בְּרֵאשִׁ֖ית".
std::string withoutSlashes(std::string word);

WlcBook parseWlcBook(const std::string& xml, const std::string& fileLabel);
Versification parseWlcVerseMap(const std::string& xml, const std::string& fileLabel);

}  // namespace kalamo::pack
