/*
 * Reads a string of OSIS or TEI markup in one pass and builds typed blocks of spans, tolerating
 * broken markup. Converter::run cuts the input into tags, entities, whitespace and text: tags go
 * through readTag to onTag, which changes the state, and text goes to addText, which reads that
 * state to style the span. A stack of open elements records what each one changed, so that closing
 * it undoes exactly that. Whitespace is held as one pending flag until the next text. The
 * parseOsisRef path resolves link targets, trying dotted references first and plain English ones
 * after.
 */
#include "pack/sources/osis_markup.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <set>

#include "pack/sources/book_codes.h"
#include "text/osis_books.h"
#include "text/reference.h"

namespace kalamo::pack {

namespace {

// Elements whose tags sit inside a word run: they add no space of their own.
const std::set<std::string, std::less<>> kInline = {
    "w",          "hi",        "q",    "name", "seg",       "transChange", "foreign",
    "divineName", "reference", "ref",  "rdg",  "catchWord", "abbr",        "add",
    "a",          "emph",      "i",    "b",    "def",       "entryFree",   "orth",
    "sup",        "sub",       "span", "font", "cell",      "inscription"};
// Elements that end a paragraph where they open and where they close.
const std::set<std::string, std::less<>> kParagraph = {"p",    "div",   "item", "row",
                                                       "list", "table", "lb",   "br"};
// Emphasis types of <hi> that are not emphasis (the small capitals of LORD, raised figures).
const std::set<std::string, std::less<>> kPlainHi = {"small-caps", "super", "sub", "x-small-caps"};

struct Tag {
  std::string name;
  // A view into the string being converted, so a Tag must not outlive that string.
  std::string_view inner;  // everything between < and >
  bool closing = false;
  bool selfClosing = false;

  // The value of attribute `key`, or none.
  std::optional<std::string_view> attribute(std::string_view key) const {
    // A hit counts only as a whole attribute name: whitespace before it, then = and a quote
    // directly after. In `mytype="a" type="b"` the key "type" skips the first hit, because y
    // precedes it, and returns b. Spaces around the = are not accepted.
    for (std::size_t at = inner.find(key); at != std::string_view::npos;
         at = inner.find(key, at + 1)) {
      const bool startsWord = at > 0 && (inner[at - 1] == ' ' || inner[at - 1] == '\t' ||
                                         inner[at - 1] == '\n' || inner[at - 1] == '\r');
      std::size_t eq = at + key.size();
      if (!startsWord || eq + 1 >= inner.size() || inner[eq] != '=') continue;
      const char quote = inner[eq + 1];
      if (quote != '"' && quote != '\'') continue;
      const std::size_t end = inner.find(quote, eq + 2);
      if (end == std::string_view::npos) return std::nullopt;
      return inner.substr(eq + 2, end - eq - 2);
    }
    return std::nullopt;
  }
  // A milestone's start or end (`sID` / `eID` on a self-closing tag).
  bool isEnd() const { return closing || (selfClosing && attribute("eID")); }
};

// The name stops at a slash as well as at whitespace, so "br/" gives the name br with selfClosing
// set, and "/p" gives p with closing set. A tag is never both.
Tag readTag(std::string_view inner) {
  Tag tag;
  tag.inner = inner;
  std::size_t i = 0;
  if (!inner.empty() && inner[0] == '/') {
    tag.closing = true;
    i = 1;
  }
  const std::size_t start = i;
  while (i < inner.size() && inner[i] != ' ' && inner[i] != '/' && inner[i] != '\t' &&
         inner[i] != '\n' && inner[i] != '\r')
    ++i;
  tag.name = std::string(inner.substr(start, i - start));
  tag.selfClosing = !tag.closing && !inner.empty() && inner.back() == '/';
  return tag;
}

void appendUtf8(std::string& out, std::uint32_t c) {
  // Zero, surrogates and values past the Unicode range have no valid encoding here, so a numeric
  // entity such as &#0; yields U+FFFD.
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The lead byte carries the high bits and each later byte six more: 0xE9 gives 0xC0 | 3 =
    // 0xC3, then 0x80 | 0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The text of an entity without & and ;, or none when it is not one we know.
std::optional<std::string> entityText(std::string_view e) {
  if (e == "amp") return "&";
  if (e == "lt") return "<";
  if (e == "gt") return ">";
  if (e == "quot") return "\"";
  if (e == "apos") return "'";
  if (e == "nbsp") return " ";
  if (e.size() > 1 && e[0] == '#') {
    const bool hex = e[1] == 'x' || e[1] == 'X';
    const std::string_view digits = e.substr(hex ? 2 : 1);
    std::uint32_t c = 0;
    const auto [ptr, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), c, hex ? 16 : 10);
    // The pointer check demands that every digit was consumed: "#12x" stops at x and is refused,
    // so the caller leaves it as literal text.
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
      return std::nullopt;
    std::string out;
    appendUtf8(out, c);
    return out;
  }
  return std::nullopt;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Serves one conversion only: run moves the result out and nothing resets the counters and stacks.
class Converter {
 public:
  MarkupText run(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
      const char c = s[i];
      if (c == '<') {
        const std::size_t end = s.find('>', i);
        if (end == std::string_view::npos) {
          out_.problems.push_back("marcação cortada: '<' sem '>'");
          break;
        }
        onTag(readTag(s.substr(i + 1, end - i - 1)));
        i = end + 1;
      } else if (c == '&') {
        const std::size_t end = s.find(';', i);
        std::optional<std::string> text;
        // Allows at most nine characters between & and ;, enough for "#x10FFFF", so that a bare
        // ampersand is not paired with a semicolon far along in the text.
        if (end != std::string_view::npos && end - i <= 10)
          text = entityText(s.substr(i + 1, end - i - 1));
        if (text) {
          addText(*text);
          i = end + 1;
        } else {
          // Only the ampersand is consumed. What follows is read as ordinary input, so an unknown
          // "&foo;" comes out unchanged.
          addText("&");
          ++i;
        }
      } else if (isSpace(c)) {
        // Only noted here: addText writes the space once it knows the next run's style. A whole
        // run of whitespace thus becomes one space.
        space_ = true;
        ++i;
      } else if (s.compare(i, 2, "\xC2\xB6") == 0) {  // ¶, a paragraph mark of some modules
        space_ = true;
        i += 2;
      } else {
        std::size_t j = i + 1;
        // Starting at i + 1 guarantees progress. The stops are ASCII characters or the lead byte
        // of ¶, so a valid UTF-8 character is never split between two pieces.
        while (j < s.size() && s[j] != '<' && s[j] != '&' && !isSpace(s[j]) &&
               s.compare(j, 2, "\xC2\xB6") != 0)
          ++j;
        addText(s.substr(i, j - i));
        i = j;
      }
    }
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      out_.problems.push_back("<" + it->name + "> sem fechamento");
    // An open note still holds its text: keep it.
    if (note_) endNote();
    // The last paragraph must be stored before the notes are appended, or it would land after
    // them.
    finishBlock();
    for (MarkupBlock& n : notes_) out_.blocks.push_back(std::move(n));
    return std::move(out_);
  }

 private:
  // What an element changed when it opened. It is stored because a closing tag has no attributes:
  // </hi> cannot tell whether its opening was a plain type.
  enum class Effect { None, Emphasis, Link, Title, Note, Poetry };
  struct Open {
    std::string name;
    Effect effect = Effect::None;
  };

  MarkupText out_;
  std::vector<Open> open_;
  std::vector<MarkupBlock> notes_;
  MarkupBlock block_{"p", {}};
  // While set, text goes here instead of to block_. Notes do not nest, so one slot is enough.
  std::optional<MarkupBlock> note_;
  int emphasis_ = 0;
  int poetry_ = 0;
  bool title_ = false;
  // One entry for each open reference, empty when it did not resolve, so that the pop on closing
  // stays paired with the push.
  std::vector<std::optional<PassageLink>> links_;
  // A space is due before the next text. The flag is shared by the main text and the note.
  bool space_ = false;

  MarkupBlock& target() { return note_ ? *note_ : block_; }

  static bool hasText(const MarkupBlock& b) {
    return std::any_of(b.spans.begin(), b.spans.end(),
                       [](const MarkupSpan& s) { return !s.text.empty(); });
  }

  std::optional<PassageLink> currentLink() const {
    // The innermost resolved link wins, so an unresolved reference inside a resolved one keeps the
    // outer link.
    for (auto it = links_.rbegin(); it != links_.rend(); ++it)
      if (*it) return *it;
    return std::nullopt;
  }

  void addText(std::string_view raw) {
    const std::string text = validUtf8(raw);
    MarkupBlock& b = target();
    const bool emphasis = emphasis_ > 0;
    const std::optional<PassageLink> link = currentLink();
    std::string piece(text);
    // A pending space at the start of a block is dropped. Otherwise it goes to a plain side where
    // possible: in "a <hi>b</hi> c" the spans become "a ", "b" and " c". Between an emphasised run
    // and a link it gets a plain span of its own.
    if (space_ && hasText(b)) {
      // A space after a link opens the next run; the link's own text stays as written.
      MarkupSpan& last = b.spans.back();
      const bool lastPlain = !last.emphasis && !last.link;
      if ((last.emphasis == emphasis && last.link == link) || lastPlain)
        last.text += ' ';
      else if (!emphasis && !link)
        piece.insert(0, " ");
      else
        b.spans.push_back({" ", false, std::nullopt});
    }
    space_ = false;
    // Text of the same style extends the last span, so neighbouring spans differ in emphasis or
    // link unless a caller needs otherwise.
    if (b.spans.empty() || b.spans.back().emphasis != emphasis || b.spans.back().link != link)
      b.spans.push_back({std::move(piece), emphasis, link});
    else
      b.spans.back().text += piece;
  }

  void finishBlock() {
    // Line breaks and spaces at the end (an entity may have written them) end nothing.
    while (!block_.spans.empty()) {
      // Trims backwards across spans: one that becomes empty is removed and the span before it is
      // trimmed in turn, until some text remains.
      std::string& last = block_.spans.back().text;
      while (!last.empty() && (last.back() == '\n' || last.back() == ' ')) last.pop_back();
      if (!last.empty()) break;
      block_.spans.pop_back();
    }
    if (hasText(block_)) out_.blocks.push_back(std::move(block_));
    // The next block takes its kind from the current state, a title winning over poetry. Callers
    // must therefore update title_ or poetry_ before this call when leaving an element.
    block_ = MarkupBlock{title_ ? "h" : poetry_ > 0 ? "v" : "p", {}};
    space_ = false;
  }

  void paragraphBreak() {
    // A note is a single block, so a paragraph inside it only separates words.
    if (note_) {
      space_ = true;
      return;
    }
    finishBlock();
  }

  void lineBreak() {
    if (note_ || !hasText(block_)) {
      space_ = true;
      return;
    }
    // The newline joins the last span, so the lines of a stanza stay in one block.
    block_.spans.back().text += '\n';
    space_ = false;
  }

  void endNote() {
    if (hasText(*note_)) notes_.push_back(std::move(*note_));
    note_.reset();
    // The note's first word used up any space pending before the note. Setting the flag again
    // keeps the words on either side apart: "word<note>x</note>next" gives "word next".
    space_ = true;
  }

  void undo(Effect effect) {
    switch (effect) {
      case Effect::Emphasis:
        --emphasis_;
        break;
      case Effect::Link:
        links_.pop_back();
        break;
      case Effect::Title:
        // Cleared before finishBlock, which stores the heading under the kind it already has and
        // opens the next block as poetry or paragraph.
        title_ = false;
        if (!note_) finishBlock();
        break;
      case Effect::Note:
        endNote();
        break;
      case Effect::Poetry:
        --poetry_;
        finishBlock();
        break;
      case Effect::None:
        break;
    }
  }

  void close(const Tag& tag) {
    std::size_t at = open_.size();
    while (at > 0 && open_[at - 1].name != tag.name) --at;
    // Here `at` is one past the nearest open element of that name, and zero means there is none.
    // The stray tag is reported and changes no state.
    if (at == 0) {
      out_.problems.push_back("</" + tag.name + "> sem abertura");
      return;
    }
    // Elements left open inside this one end with it.
    while (open_.size() >= at) {
      // With p, hi and w open, </p> gives at = 1: w and hi are reported and undone, innermost
      // first, then p is closed without a report.
      if (open_.size() > at) out_.problems.push_back("<" + open_.back().name + "> sem fechamento");
      const Effect e = open_.back().effect;
      open_.pop_back();
      undo(e);
    }
  }

  Effect openEffect(const Tag& tag) {
    const std::string& n = tag.name;
    if (n == "note") {
      if (note_) return Effect::None;  // a note inside a note stays in it
      note_ = MarkupBlock{"n", {}};
      return Effect::Note;
    }
    if (n == "title") {
      if (note_) return Effect::None;
      finishBlock();
      title_ = true;
      // finishBlock ran while title_ was still false, so the new block has the wrong kind and is
      // set by hand.
      block_.kind = "h";
      return Effect::Title;
    }
    if (n == "lg") {
      finishBlock();
      // A counter, because groups nest: closing an inner one must leave the outer one as poetry.
      ++poetry_;
      block_.kind = "v";
      return Effect::Poetry;
    }
    if (n == "hi") {
      const auto type = tag.attribute("type");
      if (type && kPlainHi.count(*type)) return Effect::None;
      ++emphasis_;
      return Effect::Emphasis;
    }
    if (n == "emph" || n == "i" || n == "b") {
      ++emphasis_;
      return Effect::Emphasis;
    }
    if (n == "reference" || n == "ref") {
      std::optional<PassageLink> link;
      if (const auto target = tag.attribute("osisRef")) {
        link = parseOsisRef(*target);
        // Counts only targets that were given but could not be read. A reference with no osisRef
        // is plain text and is not counted.
        if (!link) ++out_.unknownReferences;
      }
      links_.push_back(link);
      return Effect::Link;
    }
    return Effect::None;
  }

  void onTag(const Tag& tag) {
    const std::string& n = tag.name;
    if (n.empty() || n[0] == '!' || n[0] == '?') return;  // comments, declarations
    if (n == "l") {
      if (tag.isEnd()) lineBreak();
      if (!tag.closing && !tag.selfClosing) open_.push_back({n, Effect::None});
      if (tag.closing) close(tag);
      return;
    }
    if (kParagraph.count(n)) {
      if (poetry_ > 0 && (n == "lb" || n == "br"))
        lineBreak();
      else
        paragraphBreak();
    } else if (!kInline.count(n)) {
      // An unlisted tag separates words, so "a<x>b" reads "a b", while a listed inline tag leaves
      // the letters joined.
      space_ = true;
    }
    if (tag.closing) {
      close(tag);
    } else if (!tag.selfClosing && n != "br") {
      // Self-closing tags and br never reach the stack, since no closing tag is expected for them.
      // Their only effect is the break or space made above.
      open_.push_back({n, openEffect(tag)});
    }
  }
};

std::optional<PassageLink> parseOsisRange(std::string_view s) {
  const std::size_t dash = s.find('-');
  const std::string_view first = s.substr(0, dash);
  PassageLink link;
  if (const auto v = parseOsisVerse(first)) {
    // A single verse is a range that starts and ends on itself. Verse 0 to 0, below, stands for
    // the whole chapter.
    link = {v->book, v->chapter, v->verse, v->verse};
  } else {
    const std::size_t dot = first.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto book = text::bookIdFromOsis(first.substr(0, dot));
    const auto chapter = positiveNumber(first.substr(dot + 1));
    if (!book || !chapter) return std::nullopt;
    return PassageLink{*book, *chapter, 0, 0};  // a whole chapter (a range of them: its first)
  }
  if (dash == std::string_view::npos) return link;
  const std::string_view second = s.substr(dash + 1);
  // The end is taken only from the same chapter and not before the start. If neither this form nor
  // a bare number fits, the link keeps its first verse.
  if (const auto v = parseOsisVerse(second);
      v && v->book == link.book && v->chapter == link.chapter && v->verse >= link.verseStart)
    link.verseEnd = v->verse;
  else if (const auto n = positiveNumber(second); n && *n >= link.verseStart)
    link.verseEnd = *n;  // "Ps.1.1-3"
  return link;
}

}  // namespace

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto n = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < n;) {
    const std::int32_t start = i;
    UChar32 c = 0;
    // U8_NEXT moves i past the character and makes c negative for an ill-formed sequence, which
    // becomes one U+FFFD. That is why start is saved first.
    U8_NEXT(text.data(), i, n, c);
    if (c < 0)
      out += "\xEF\xBF\xBD";
    else
      out.append(text.data() + start, static_cast<std::size_t>(i - start));
  }
  return out;
}

// The steps depend on their order: the first target is cut out, then a work name is removed, then
// the dotted form is tried. The cut needs a dot before the space, so "Heb 1:4" stays whole.
std::optional<PassageLink> parseOsisRef(std::string_view ref) {
  while (!ref.empty() && isSpace(ref.front())) ref.remove_prefix(1);
  while (!ref.empty() && isSpace(ref.back())) ref.remove_suffix(1);
  // Several targets ("Ps.1.1 Ps.2.1"): the first one.
  if (const std::size_t space = ref.find(' ');
      space != std::string_view::npos && ref.find('.') < space)
    ref = ref.substr(0, space);
  // A colon before the first dot ends a work name. Without that, the part before the colon must be
  // all letters: "Scofield" is removed, but "mt 5" in "mt 5:3" has a space and a digit and stays.
  if (const std::size_t colon = ref.find(':'); colon != std::string_view::npos &&
                                               ref.find('.') != std::string_view::npos &&
                                               ref.find('.') > colon)
    ref = ref.substr(colon + 1);  // "Bible:Ps.1.1", "KJV:Ps.1.1"
  else if (colon != std::string_view::npos &&
           std::all_of(ref.begin(), ref.begin() + static_cast<std::ptrdiff_t>(colon),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
    ref = ref.substr(colon + 1);  // "Scofield:Heb 1:4": a note of the same work on that verse
  if (ref.find('.') != std::string_view::npos)
    if (auto link = parseOsisRange(ref)) return link;
  const auto parsed = text::parseReference(ref, {"en"});
  // A book alone is not a passage. A missing verse becomes 0, as for a whole chapter above.
  if (!parsed || !parsed->chapter) return std::nullopt;
  return PassageLink{parsed->book, *parsed->chapter, parsed->verseStart.value_or(0),
                     parsed->verseEnd.value_or(0)};
}

MarkupText osisToMarkup(std::string_view osis) { return Converter().run(osis); }

}  // namespace kalamo::pack
