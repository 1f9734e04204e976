#pragma once
// Readers of the devotional sources: C. H. Spurgeon's Morning and Evening (a JSON list of
// readings) and Daily Light on the Daily Path (one pipe-separated line per calendar day).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack/writer/devotional_writer.h"
#include "text/reference.h"

namespace kalamo::pack {

// A Scripture citation as the English sources write it: "Joshua 5:12", "Psa 37:23,24",
// "1 Cor 9:24-27; Heb 12:1". Only the first passage counts; a list of verses that follow one
// another ("13,14") becomes a range. None when the book or the numbers cannot be read.
std::optional<text::PassageRef> parseCitation(std::string_view citation);

// The JSON list of Morning and Evening: `month`, `day`, `time` (am or pm), `keyverse`
// ("“…”—Joshua 5:12") and `body` (heading line, key verse line, then paragraphs separated by
// blank lines). Throws SourceError naming the reading for a missing field or an impossible day.
std::vector<DevotionalReading> parseSpurgeon(std::string_view json, const std::string& file);

// Lines "January 1st|january-01|MORNING|MORNING REFS|EVENING|EVENING REFS"; a reading's text is
// "<strong>key verse</strong>+ +quotation -- quotation+ +…". Every paragraph is Scripture.
// Throws SourceError with the line number for a line that does not have that shape.
std::vector<DevotionalReading> parseDailyLight(std::string_view psv, const std::string& file);

}  // namespace kalamo::pack
