#pragma once
// The key of the Open Scriptures Hebrew morphology codes (parsing/Oshm.xml, TEI):
// <entryFree n="HR/Ncfsa"> Hebrew: Preposition; Noun common feminine singular absolute</entryFree>.
// It lists every code of the WLC tagging as written there, compound codes included.

#include <string>
#include <utility>
#include <vector>

namespace kalamo::pack {

// Code and description, in file order; an entry without a code or text is an error.
std::vector<std::pair<std::string, std::string>> parseOshmCodes(const std::string& xml,
                                                                const std::string& fileLabel);

}  // namespace kalamo::pack
