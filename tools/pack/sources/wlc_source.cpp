/*
 * Reads Hebrew OSIS XML into verses and words, and a separate verse map into a Versification.
 * parseWlcBook builds a verse's displayed text and its word records in one pass over the element's
 * children, while parseWlcVerseMap turns pairs of references into mappings. Both find verses by
 * local name, so XML namespaces do not matter, and both throw with file and line on an unreadable
 * reference.
 */
#include "pack/sources/wlc_source.h"

#include <algorithm>
#include <optional>

#include "pack/sources/book_codes.h"
#include "pack/sources/source_error.h"
#include "pack/sources/xml_source.h"
#include "text/nfc.h"

namespace kalamo::pack {

std::string withoutSlashes(std::string s) {
  // Working on bytes is enough: "/" is ASCII and cannot occur inside a multi-byte UTF-8 character.
  s.erase(std::remove(s.begin(), s.end(), '/'), s.end());
  return s;
}

WlcBook parseWlcBook(const std::string& xml, const std::string& file) {
  const pugi::xml_document doc = loadXml(xml, file);
  WlcBook book;
  for (const pugi::xpath_node& found : doc.select_nodes("//*[local-name()='verse']")) {
    const pugi::xml_node verse = found.node();
    const auto ref = parseOsisVerse(verse.attribute("osisID").as_string());
    if (!ref) throw SourceError(file, lineOf(xml, verse), "osisID ilegível");
    std::string text;
    // Set by a maqqef so that the next word is attached without a space, then cleared by that
    // word.
    bool joinNext = false;
    int position = 0;
    // Only direct children are visited, so words nested in another element, such as a note, are
    // not picked up.
    for (const pugi::xml_node& child : verse.children()) {
      const std::string name = child.name();
      if (name == "w") {
        const std::string word = text::toNfc(allText(child));
        if (!text.empty() && !joinNext) text += ' ';
        text += withoutSlashes(word);
        joinNext = false;
        book.words.push_back({ref->book, ref->chapter, ref->verse, ++position, word,
                              child.attribute("lemma").as_string(),
                              child.attribute("morph").as_string(),
                              static_cast<std::size_t>(child.offset_debug())});
      } else if (name == "seg") {
        const std::string type = child.attribute("type").as_string();
        if (type == "x-maqqef") {
          text += allText(child);
          joinNext = true;
        } else if (type == "x-sof-pasuq") {
          text += allText(child);
        } else if (type == "x-paseq") {
          // Only the space before is added here; the next word brings the one after.
          text += " " + allText(child);
        }
      }
    }
    book.verses.push_back({ref->book, ref->chapter, ref->verse, text});
  }
  if (book.verses.empty()) throw SourceError(file, "nenhum versículo");
  return book;
}

Versification parseWlcVerseMap(const std::string& xml, const std::string& file) {
  const pugi::xml_document doc = loadXml(xml, file);
  Versification map;
  for (const pugi::xpath_node& found : doc.select_nodes("//*[local-name()='verse']")) {
    const pugi::xml_node v = found.node();
    // The raw text is kept for its suffix: "Gen.1.1!b" is skipped below unless the XML also
    // contains wlc="Gen.1.1!a".
    const std::string wlcRef = v.attribute("wlc").as_string();
    const auto wlc = parseOsisVerse(wlcRef);
    const auto kjv = parseOsisVerse(v.attribute("kjv").as_string());
    if (!wlc || !kjv || wlc->book != kjv->book)
      throw SourceError(file, lineOf(xml, v), "mapeamento de versículo ilegível");
    // Only the second half of this Hebrew verse moves: the verse stays where its first half is.
    if (wlcRef.size() > 2 && wlcRef.compare(wlcRef.size() - 2, 2, "!b") == 0 &&
        xml.find("wlc=\"" + wlcRef.substr(0, wlcRef.size() - 2) + "!a\"") == std::string::npos)
      continue;
    // Only one book is passed, hence the equality check above. When both halves are listed, the
    // first entry in the file decides, as map() keeps a verse's first mapping.
    map.map(wlc->book, wlc->chapter, wlc->verse, kjv->chapter, kjv->verse);
  }
  return map;
}

}  // namespace kalamo::pack
