/*
 * Flattens each dictionary entry element into one LexiconEntry, in document order. Mixed text and
 * elements are first rendered to a raw string, and spaces are folded afterwards. The gloss is cut
 * from the definition alone, while the stored definition joins derivation, definition and usage.
 * An entry lacking a numeric Strong number or a Greek word stops the parse, unless it is marked as
 * not used.
 */
#include "pack/sources/strongs_greek.h"

#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"
#include "pack/sources/xml_source.h"

namespace kalamo::pack {

namespace {

std::string numbered(char letter, std::string digits) {
  while (digits.size() > 4 && digits[0] == '0') digits.erase(0, 1);
  // Five-digit source numbers lose leading zeros only down to four digits: "00026" becomes G0026,
  // "26" is padded to the same, and "12345" keeps all five.
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return letter + digits;
}

// References as numbers (G25, H157), inline Greek words as their letters.
std::string renderText(const pugi::xml_node& node) {
  std::string out;
  for (const pugi::xml_node& child : node.children()) {
    const std::string_view name = child.name();
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      out += child.value();
    } else if (name == "strongsref") {
      const bool hebrew = std::string_view(child.attribute("language").as_string()) == "HEBREW";
      std::string digits = child.attribute("strongs").as_string();
      // A reference with any other language, or none, counts as Greek.
      out += hebrew ? "H" : "G";
      // References lose all their zeros, unlike the entry numbers: "00025" is written as G25.
      out += digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    } else if (name == "greek") {
      out += child.attribute("unicode").as_string();
    } else if (name != "pronunciation") {
      // Other elements add their inner text without their tags; a pronunciation is dropped with
      // all it contains.
      out += renderText(child);
    }
  }
  return out;
}

bool isDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::vector<LexiconEntry> parseStrongsGreek(const std::string& xml, const std::string& file) {
  const pugi::xml_document doc = loadXml(xml, file);
  std::vector<LexiconEntry> entries;
  for (const pugi::xpath_node& found : doc.select_nodes("//entry")) {
    const pugi::xml_node e = found.node();
    const std::string number = e.attribute("strongs").as_string();
    const pugi::xml_node greek = e.child("greek");
    // Strong left some numbers out (2717, 3203-3302): "<strongs>2717</strongs> Not Used".
    if (!greek && allText(e).find("Not Used") != std::string::npos) continue;
    if (!isDigits(number) || !greek)
      throw SourceError(file, lineOf(xml, e), "entrada sem número Strong ou sem palavra grega");
    LexiconEntry entry;
    entry.strong = numbered('G', number);
    entry.lemma = greek.attribute("unicode").as_string();
    entry.translit = greek.attribute("translit").as_string();
    // A missing child is a null node with no children, so it renders as an empty string rather
    // than failing.
    const std::string def = collapseSpaces(renderText(e.child("strongs_def")));
    std::string kjv = collapseSpaces(renderText(e.child("kjv_def")));
    // Drops the leading mark, so ":--love" becomes "love".
    if (kjv.rfind(":--", 0) == 0) kjv = collapseSpaces(kjv.substr(3));
    entry.gloss = def.substr(0, def.find_first_of(",;"));
    // Cuts twice: "father i.e. parent, elder" is first "father i.e. parent", then "father". When a
    // mark is absent, npos keeps the whole string.
    entry.gloss = collapseSpaces(entry.gloss.substr(0, entry.gloss.find(" i.e.")));
    std::string definition = renderText(e.child("strongs_derivation")) + " " + def;
    if (!kjv.empty()) definition += " KJV: " + kjv;
    // Also removes the leading space left when there is no derivation.
    entry.definition = collapseSpaces(definition);
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) throw SourceError(file, "nenhuma entrada");
  return entries;
}

}  // namespace kalamo::pack
