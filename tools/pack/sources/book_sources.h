#pragma once
// Readers of the book sources: the Creeds.json documents (creeds, confessions, canons and
// catechisms) and the Markdown sermons of C. H. Spurgeon.

#include <string>
#include <string_view>
#include <vector>

#include "pack/writer/book_writer.h"

namespace kalamo::pack {

// What a book is, stored as the book pack's `category` key; the program groups and names books
// by it.
inline constexpr const char* kCreed = "creed";
inline constexpr const char* kConfession = "confession";
inline constexpr const char* kCatechism = "catechism";
inline constexpr const char* kSermons = "sermons";

struct BookText {
  std::string title;
  std::string author;    // normaliseAuthors of the source's authors
  std::string category;  // kCreed, kConfession or kCatechism, from the title
  std::string year;
  std::string description;
  std::string sourceUrl;  // where the document's own text comes from, when the source says
  std::vector<Section> sections;
};

// One author line from a source's list of names: each name spelled once the same way (initials
// spaced, known misspellings and variants of one person mended, repeats dropped): up to three
// names, or the first with "et al." (a confession signed by 37 ministers is not headed by all).
std::string normaliseAuthors(const std::vector<std::string>& names);

// The category of a creed document from its title: catechisms, creeds (creeds, definitions, rules
// and declarations of faith) and the rest confessions (confessions, canons, articles, theses).
std::string creedCategory(std::string_view title);

// One Creeds.json document: `Metadata` (Title, Year, Authors, OriginStory, SourceUrl,
// CreedFormat) and `Data` in the shape of its format: Creed (one text), Canon (articles),
// Confession (chapters of numbered sections), Catechism and HenrysCatechism (questions and
// answers, the latter with sub-questions). Throws SourceError naming the file for malformed JSON
// or a shape that does not match the format.
BookText parseCreed(std::string_view json, const std::string& file);

// One sermon: "# Sermon 1 | Title", then paragraphs separated by blank lines, quotations ("> "
// lines, the first being the text of the sermon) and HTML entities such as &mdash;. Throws
// SourceError with the line for a file that does not open with that heading.
Section parseSermon(std::string_view markdown, const std::string& file);

}  // namespace kalamo::pack
