#pragma once
// Search-result excerpts: a window of the text around the first hit of the query, with every hit
// wrapped in kHitStart ... kHitEnd and an ellipsis where the text was cut. Offsets and radius
// count UTF-16 code units.

#include <string>
#include <string_view>
#include <vector>

namespace kalamo::text {

inline constexpr std::string_view kHitStart = "\x02";          // U+0002
inline constexpr std::string_view kHitEnd = "\x03";            // U+0003
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

// Callers use radius 70 for verses and notes, 60 for hymn lyrics and 90 for book passages.
std::string makeSnippet(std::string_view text, std::string_view query, int radius = 70);

// As makeSnippet, with the query read as quotedPhraseQuery reads it (search_query.h): a quoted
// phrase is highlighted only where its words stand together, as one stretch.
// With `lastIsPrefix` false every word is highlighted only where it stands whole.
std::string makeQuotedSnippet(std::string_view text, std::string_view query, int radius = 70,
                              bool lastIsPrefix = true);

struct SnippetSegment {
  std::string text;  // never empty
  bool hit = false;  // inside a highlighted hit

  bool operator==(const SnippetSegment&) const = default;
};

// The snippet cut into plain and highlighted stretches, in order, markers removed.
std::vector<SnippetSegment> splitSnippet(std::string_view snippet);

}  // namespace kalamo::text
