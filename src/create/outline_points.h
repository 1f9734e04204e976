#pragma once
// An outline (plain text, one item per line, with the list markers and headings people and
// writing services use) read as titled sections of bullet points.

#include <string>
#include <string_view>
#include <vector>

namespace kalamo::create {

struct OutlineSection {
  std::string title;
  std::vector<std::string> points;
};

// Only sections with at least one point; a first point before any heading opens "Esboço".
std::vector<OutlineSection> outlineSections(std::string_view outline);

}  // namespace kalamo::create
