/*
 * Separates the YAML block at the head of a Markdown text from its body, and puts the two together
 * again. splitFrontMatter walks the text line by line from an opening fence to a closing one,
 * checks the block's size and nesting, and only then gives it to yaml-cpp. Text without a complete
 * block comes back whole as the body, while a complete but unacceptable block raises
 * FrontMatterError. joinFrontMatter writes the same layout, so its output can be split again as
 * long as the YAML has no fence line of its own.
 */
#include "data/markdown/front_matter.h"

#include <cstddef>

namespace kalamo::data {

namespace {

constexpr std::size_t kLargestBlock = 64 * 1024;
constexpr int kDeepestNesting = 32;

// The offset just past the line starting at `from`, and that line without its line end.
std::pair<std::size_t, std::string_view> lineAt(std::string_view text, std::size_t from) {
  // A last line without a line feed gives text.size() as the next offset, which ends the loop in
  // splitFrontMatter.
  const std::size_t end = text.find('\n', from);
  std::string_view line = text.substr(from, end == std::string_view::npos ? end : end - from);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return {end == std::string_view::npos ? text.size() : end + 1, line};
}

// Trailing blanks are allowed but leading ones are not, and "..." counts only when closing, so a
// text that starts with "..." has no block.
bool isFence(std::string_view line, bool closing) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line == "---" || (closing && line == "...");
}

// yaml-cpp recurses once per level of flow or block nesting; a hostile block could exhaust the
// stack, so deep nesting is refused before parsing. Counting brackets and indentation is a
// bound, not a YAML reader: it may overcount, never undercount.
int nestingOf(std::string_view yaml) {
  int deepest = 0;
  int flow = 0;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < yaml.size(); ++i) {
    const char c = yaml[i];
    if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++flow);
    } else if ((c == ']' || c == '}') && flow > 0) {
      --flow;
    } else if (c == '\n') {
      lineStart = i + 1;
    } else if (i == lineStart) {
      std::size_t indent = 0;
      while (lineStart + indent < yaml.size() &&
             (yaml[lineStart + indent] == ' ' || yaml[lineStart + indent] == '-'))
        ++indent;
      deepest = std::max(deepest, static_cast<int>(indent / 2) + flow);
    }
  }
  return deepest;
}

}  // namespace

MarkdownParts splitFrontMatter(std::string_view text) {
  // The mark is removed before the first line is compared, as "---" would not match behind it. It
  // is therefore missing from the body too.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  MarkdownParts parts;
  auto [next, first] = lineAt(text, 0);
  if (!isFence(first, false)) {
    parts.body = std::string(text);
    return parts;
  }
  const std::size_t yamlStart = next;
  std::size_t at = next;
  while (at < text.size()) {
    const auto [after, line] = lineAt(text, at);
    if (isFence(line, true)) {
      const std::string_view yaml = text.substr(yamlStart, at - yamlStart);
      if (yaml.size() > kLargestBlock) throw FrontMatterError("o cabeçalho passa de 64 KB");
      if (nestingOf(yaml) > kDeepestNesting)
        throw FrontMatterError("o cabeçalho tem níveis demais");
      YAML::Node node;
      try {
        node = YAML::Load(std::string(yaml));
      } catch (const YAML::Exception& e) {
        throw FrontMatterError("o cabeçalho YAML tem um erro na linha " +
                               std::to_string(e.mark.line + 2));
      }
      // An empty block parses as null. Making it an empty mapping keeps "has a block with no
      // fields" distinct from "has no block", where frontMatter stays unset.
      if (node.IsNull()) node = YAML::Node(YAML::NodeType::Map);
      if (!node.IsMap()) throw FrontMatterError("o cabeçalho YAML não é uma lista de campos");
      parts.frontMatter = node;
      parts.body = std::string(text.substr(after));
      return parts;
    }
    at = after;
  }
  // No closing fence was found, so the opening "---" is ordinary text, such as a horizontal rule,
  // and stays in the body.
  parts.body = std::string(text);
  return parts;
}

std::string joinFrontMatter(const YAML::Emitter& yaml, std::string_view body) {
  std::string out = "---\n";
  out.append(yaml.c_str(), yaml.size());
  // The line feed in front of the fence is needed because the emitter does not end its output with
  // one; without it "---" would run on from the last YAML line.
  out += "\n---\n";
  out.append(body);
  return out;
}

}  // namespace kalamo::data
