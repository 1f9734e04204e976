/*
 * Reads two kinds of Hebrew word data from XML. The dictionary parser turns each entry into a
 * LexiconEntry under a padded Strong number. The index parser joins two documents: it first
 * collects the index entries by id, then walks the augmented numbers and attaches to each the
 * entry its id names. Both match elements by local name, so a default namespace does not hide
 * them.
 */
#include "pack/sources/oshb_lexicon.h"

#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"
#include "pack/sources/xml_source.h"

namespace kalamo::pack {

namespace {

// Text with <w src="H433">433</w> written as the number it points to.
std::string renderText(const pugi::xml_node& node) {
  std::string out;
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      out += child.value();
    else if (child.type() == pugi::node_element && std::string_view(child.name()) == "w" &&
             child.attribute("src"))
      out += child.attribute("src").as_string();
    else if (child.type() == pugi::node_element)
      out += renderText(child);
  }
  return out;
}

// "H430" has three digits and becomes "H0430"; "H1254a" has four, since the letter is not counted,
// and stays as it is. An empty result marks an id without H or without digits, which the caller
// reports as an error.
std::string paddedHebrew(const std::string& id) {
  std::size_t digits = 1;
  while (digits < id.size() && id[digits] >= '0' && id[digits] <= '9') ++digits;
  if (id.size() < 2 || id[0] != 'H' || digits == 1) return {};
  std::string out = "H";
  if (digits - 1 < 4) out.append(4 - (digits - 1), '0');
  return out + id.substr(1);
}

}  // namespace

std::vector<LexiconEntry> parseHebrewStrong(const std::string& xml, const std::string& file) {
  const pugi::xml_document doc = loadXml(xml, file);
  std::vector<LexiconEntry> entries;
  for (const pugi::xpath_node& found : doc.select_nodes("//*[local-name()='entry']")) {
    const pugi::xml_node e = found.node();
    LexiconEntry entry;
    entry.strong = paddedHebrew(e.attribute("id").as_string());
    const pugi::xml_node w = e.child("w");
    if (entry.strong.empty() || !w)
      throw SourceError(file, lineOf(xml, e), "entrada sem número Strong ou sem palavra");
    entry.lemma = collapseSpaces(allText(w));
    entry.translit = w.attribute("xlit").as_string();
    entry.pos = w.attribute("pos").as_string();
    const pugi::xml_node meaning = e.child("meaning");
    const pugi::xml_node usage = e.child("usage");
    // The usage is consulted only when the meaning element is absent, not when the meaning merely
    // lacks a def; in that case the gloss is empty.
    const pugi::xml_node def = meaning ? meaning.child("def") : usage.child("def");
    entry.gloss = collapseSpaces(allText(def));
    std::string definition = renderText(e.child("source")) + " " + renderText(meaning);
    if (usage) definition += " KJV: " + renderText(usage);
    // Collapsing comes last because a missing source or meaning leaves stray spaces around the
    // joined parts.
    entry.definition = collapseSpaces(definition);
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) throw SourceError(file, "nenhuma entrada");
  return entries;
}

std::map<std::string, LexicalIndexWord> parseLexicalIndex(const std::string& augXml,
                                                          const std::string& augFile,
                                                          const std::string& indexXml,
                                                          const std::string& indexFile) {
  std::map<std::string, LexicalIndexWord> byId;
  const pugi::xml_document index = loadXml(indexXml, indexFile);
  for (const pugi::xpath_node& found : index.select_nodes("//*[local-name()='entry']")) {
    const pugi::xml_node e = found.node();
    const std::string id = e.attribute("id").as_string();
    if (id.empty()) throw SourceError(indexFile, lineOf(indexXml, e), "entrada sem id");
    const pugi::xml_node w = e.child("w");
    // A repeated id overwrites the earlier entry, whereas emplace below keeps the first entry for
    // a repeated number.
    byId[id] = {collapseSpaces(allText(w)), w.attribute("xlit").as_string(),
                collapseSpaces(allText(e.child("pos"))), collapseSpaces(allText(e.child("def")))};
  }
  std::map<std::string, LexicalIndexWord> byNumber;
  const pugi::xml_document aug = loadXml(augXml, augFile);
  for (const pugi::xpath_node& found : aug.select_nodes("//*[local-name()='w']")) {
    const pugi::xml_node w = found.node();
    const std::string number = w.attribute("aug").as_string();
    // The element text is the index id and the aug attribute is the number, so the lookup goes
    // from text to entry.
    const std::string id = collapseSpaces(allText(w));
    if (number.empty() || id.empty())
      throw SourceError(augFile, lineOf(augXml, w), "número aumentado sem id do índice");
    if (const auto it = byId.find(id); it != byId.end()) byNumber.emplace(number, it->second);
  }
  return byNumber;
}

}  // namespace kalamo::pack
