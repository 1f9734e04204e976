#pragma once
// Loading an XML source file with pugixml; a parse error names the file and line.

#include <cstddef>
#include <pugixml.hpp>
#include <string>

namespace kalamo::pack {

pugi::xml_document loadXml(const std::string& xml, const std::string& fileLabel);

// 1-based line of a byte offset in the text.
std::size_t lineAt(const std::string& text, std::size_t offset);
inline std::size_t lineOf(const std::string& xml, const pugi::xml_node& node) {
  return lineAt(xml, static_cast<std::size_t>(node.offset_debug()));
}

// The text of a node and its descendants, in document order.
std::string allText(const pugi::xml_node& node);

}  // namespace kalamo::pack
