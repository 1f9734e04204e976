/*
 * Collects morphology codes with their descriptions from an XML key, failing on an incomplete
 * entry or an empty list rather than returning a partial table.
 */
#include "pack/sources/oshm_codes.h"

#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"
#include "pack/sources/xml_source.h"

namespace kalamo::pack {

std::vector<std::pair<std::string, std::string>> parseOshmCodes(const std::string& xml,
                                                                const std::string& file) {
  const pugi::xml_document doc = loadXml(xml, file);
  // A vector keeps the order of the document and any repeated code; a map would lose both.
  std::vector<std::pair<std::string, std::string>> codes;
  for (const pugi::xpath_node& found : doc.select_nodes("//*[local-name()='entryFree']")) {
    const pugi::xml_node e = found.node();
    std::string code = e.attribute("n").as_string();
    // Spaces are collapsed before the test, so an entry holding nothing but whitespace counts as
    // having no text.
    std::string description = collapseSpaces(allText(e));
    if (code.empty() || description.empty())
      throw SourceError(file, lineOf(xml, e), "código de morfologia sem código ou sem texto");
    codes.emplace_back(std::move(code), std::move(description));
  }
  if (codes.empty()) throw SourceError(file, "nenhum código de morfologia");
  return codes;
}

}  // namespace kalamo::pack
