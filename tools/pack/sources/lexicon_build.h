#pragma once
// Building the lexicon pack from the content folder: the Hebrew Old Testament words from the WLC
// tagging (bibles/hbo-wlc-morphhb/wlc) in standard coordinates, with the lexical index's gloss and
// transliteration; the Greek New Testament words from STEPBible's TAGNT (Textus Receptus rows)
// with their glosses in context; entries from Strong's Hebrew (OSHB), the STEPBible brief Hebrew
// lexicon (extended numbers, prefixes) and Strong's Greek; morphology from TEHMC and TEGMC.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "pack/sources/bible_builds.h"

namespace kalamo::pack {

// `content` is the content folder (with lexicon/ and bibles/); writes the pack `lexicon`.
BuildResult buildLexicon(const std::filesystem::path& content, const std::filesystem::path& out);

// The readable text of a morphology code, also for codes of several segments that the tables
// list one by one: Hebrew "HR/Ncfsa" (language letter, then segments joined by "/") and Greek
// "P-1NS + CONJ" give the segments' descriptions joined by " + ". Nothing when a segment is
// unknown.
std::optional<std::string> describeMorphology(const std::string& code,
                                              const std::map<std::string, std::string>& table);

}  // namespace kalamo::pack
