#pragma once
// SWORD IMP exports (mod2imp): a key line "$$$John 3:16" followed by the entry, one line of OSIS
// markup. Book and chapter headings (verse 0, "[ … ]" keys) are skipped; the markup is stripped
// to plain text: notes, titles and speaker labels go, word and emphasis tags leave their text,
// line and division marks become spaces, the pilcrow paragraph marks go.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pack/sources/versification.h"

namespace kalamo::pack {

struct ImpText {
  std::vector<NativeVerse> verses;
  std::set<std::string> skippedBooks;  // names outside the book catalogue (e.g. IV Maccabees)
};

ImpText parseImp(std::string_view text, const std::string& fileLabel);

std::string stripOsisMarkup(std::string_view markup);

}  // namespace kalamo::pack
