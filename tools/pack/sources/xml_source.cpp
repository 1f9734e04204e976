/*
 * Parses XML text with pugixml and gives the parsers their shared helpers for line numbers and
 * text content. Byte offsets from pugixml, of an error or of a node, become line numbers through
 * lineAt.
 */
#include "pack/sources/xml_source.h"

#include <algorithm>

#include "pack/sources/source_error.h"

namespace kalamo::pack {

pugi::xml_document loadXml(const std::string& xml, const std::string& file) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed)
    throw SourceError(file, lineAt(xml, static_cast<std::size_t>(parsed.offset)),
                      std::string("XML inválido: ") + parsed.description());
  return doc;
}

std::size_t lineAt(const std::string& text, std::size_t offset) {
  const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size()));
  return 1 + static_cast<std::size_t>(std::count(text.begin(), end, '\n'));
}

// Comments and processing instructions add nothing; an element adds its own text by recursion.
std::string allText(const pugi::xml_node& node) {
  std::string out;
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      out += child.value();
    else if (child.type() == pugi::node_element)
      out += allText(child);
  }
  return out;
}

}  // namespace kalamo::pack
