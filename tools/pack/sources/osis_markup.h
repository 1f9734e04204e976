#pragma once
// OSIS (and the TEI of SWORD dictionaries) to the small markup of our resource packs: a list of
// blocks (`p` paragraph, `h` heading, `v` poetry, `n` a note of the entry), each a run of spans
// that are plain, emphasised, or a link to a passage in standard coordinates.
//
// Paragraph marks (`<p>`, `<div type="x-p">` milestones, `<lb/>`, list items, table rows) start a
// new paragraph; `<title>` is a heading; `<lg>`/`<l>` poetry keeps one line per line; `<hi>`,
// `<emph>`, `<i>` and `<b>` emphasise; `<reference osisRef>` / `<ref osisRef>` link (a reference
// whose book we do not know stays plain text and is counted); `<note>` is moved out of the text
// into a note block at the end. Every other tag leaves its text. Markup that is not well-formed
// (a tag never closed, a closing tag without its opening) is reported in `problems`, and the
// text read up to there is kept.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack/writer/markup_blocks.h"

namespace kalamo::pack {

struct MarkupText {
  std::vector<MarkupBlock> blocks;
  std::vector<std::string> problems;  // why the markup is not well-formed; empty when it is
  int unknownReferences = 0;          // references left as plain text
};

// Bytes that are not UTF-8 become U+FFFD in the text.
MarkupText osisToMarkup(std::string_view osis);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string validUtf8(std::string_view text);

// "Ps.119.105", "Ps.119.105-Ps.119.112", "Ps.119" (optionally after "Bible:" or a work name
// and a colon), or a plain English reference such as "mt 5:3"; none for a book we do not know.
std::optional<PassageLink> parseOsisRef(std::string_view ref);

}  // namespace kalamo::pack
