#pragma once
// YAML front matter at the head of a Markdown file: a line "---", YAML, a line "---" (or "..."),
// then the body. The body is everything after the closing line, byte for byte. Parsing and
// writing the YAML is yaml-cpp's; this file only finds the block and guards what reaches it.

#include <yaml-cpp/yaml.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalamo::data {

// A front matter block that cannot be read; what() is a short Portuguese reason.
class FrontMatterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MarkdownParts {
  std::optional<YAML::Node> frontMatter;  // none when the file has no block
  std::string body;
};

// Splits a file's text (a UTF-8 byte order mark at the start is skipped). A file that opens a
// block and never closes it has no front matter: all of it is the body. Raises FrontMatterError
// when the block's YAML does not parse, is not a mapping, is larger than 64 KB or nests deeper
// than 32 levels.
MarkdownParts splitFrontMatter(std::string_view text);

// "---\n" + the emitted YAML + "\n---\n" + body.
std::string joinFrontMatter(const YAML::Emitter& yaml, std::string_view body);

}  // namespace kalamo::data
