/*
 * Splits a SWORD export into verses and strips their OSIS markup. parseImp reads line by line: a
 * key line closes the entry before it through flush and decides whether the lines that follow are
 * collected. Markup is removed only at that point, over the whole entry, so a tag may run across
 * lines. stripOsisMarkup is a single pass that keeps track of the dropped element it is in and of
 * whether a space is owed after it.
 */
#include "pack/sources/imp_source.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <optional>

#include "pack/sources/book_codes.h"
#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

const std::set<std::string, std::less<>> kDroppedElements = {"note", "title", "speaker"};
// These tags vanish without a trace, since they may sit inside a word; a tag in neither set
// becomes a space.
const std::set<std::string, std::less<>> kInlineElements = {
    "w",         "hi",  "q",         "name",        "seg",  "transChange", "foreign", "divineName",
    "reference", "rdg", "catchWord", "inscription", "abbr", "add",         "a"};

struct Tag {
  std::string name;
  bool closing = false;
  bool selfClosing = false;
};

Tag readTag(std::string_view inner) {
  Tag tag;
  std::size_t i = 0;
  if (i < inner.size() && inner[i] == '/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t start = i;
  while (i < inner.size() && inner[i] != ' ' && inner[i] != '/' && inner[i] != '\t') ++i;
  tag.name = std::string(inner.substr(start, i - start));
  tag.selfClosing = !inner.empty() && inner.back() == '/';
  return tag;
}

// An unknown entity is written back as it stood, so no text is lost.
void appendEntity(std::string& out, std::string_view entity) {
  if (entity == "amp")
    out += '&';
  else if (entity == "lt")
    out += '<';
  else if (entity == "gt")
    out += '>';
  else if (entity == "quot")
    out += '"';
  else if (entity == "apos")
    out += '\'';
  else
    out += "&" + std::string(entity) + ";";
}

// A letter, digit or combining mark: the characters a word is made of.
bool isWordChar(UChar32 c) {
  // ICU reports ill-formed UTF-8 as a negative value, which is no word character.
  return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_M_MASK)) != 0;
}

// A word, a closing quote or bracket, or sentence punctuation: what a space follows.
bool endsBeforeSpace(std::string_view text) {
  if (text.empty()) return false;
  auto end = static_cast<std::int32_t>(text.size());
  UChar32 c = 0;
  // Steps back over the whole last code point, since a letter or closing quote may take several
  // bytes.
  U8_PREV(text.data(), 0, end, c);
  if (c < 0) return false;
  if (c < 0x80 && std::string_view(".,;:!?").find(static_cast<char>(c)) != std::string_view::npos)
    return true;
  return isWordChar(c) || (U_GET_GC_MASK(c) & (U_GC_PF_MASK | U_GC_PE_MASK)) != 0;
}

bool startsWithWordChar(std::string_view text) {
  std::int32_t at = 0;
  UChar32 c = 0;
  U8_NEXT(text.data(), at, static_cast<std::int32_t>(text.size()), c);
  return isWordChar(c);
}

}  // namespace

std::string stripOsisMarkup(std::string_view s) {
  std::string out;
  int dropDepth = 0;
  std::string dropName;
  // Set where a dropped element (a footnote, say) ended: some sources put a footnote between two
  // words with no space around it, and that space comes back when the next character is written.
  bool afterDropped = false;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '<') {
      const std::size_t end = s.find('>', i);
      if (end == std::string_view::npos) break;
      const Tag tag = readTag(s.substr(i + 1, end - i - 1));
      i = end + 1;
      if (dropDepth > 0) {
        // Only tags with the dropped element's own name move the depth, so a note inside a note
        // takes it through 1, 2, 1, 0 and text returns at the outer end tag.
        if (tag.name == dropName && !tag.selfClosing) dropDepth += tag.closing ? -1 : 1;
        afterDropped = dropDepth == 0;
        continue;
      }
      if (kDroppedElements.count(tag.name) && !tag.closing && !tag.selfClosing) {
        dropName = tag.name;
        dropDepth = 1;
        continue;
      }
      if (!kInlineElements.count(tag.name)) out += ' ';
      continue;
    }
    if (dropDepth > 0) {
      ++i;
      continue;
    }
    if (s[i] == '&') {
      const std::size_t end = s.find(';', i);
      // With at most 8 bytes from the ampersand to the semicolon, the name has up to 7; otherwise
      // the ampersand is ordinary text.
      if (end != std::string_view::npos && end - i <= 8) {
        appendEntity(out, s.substr(i + 1, end - i - 1));
        i = end + 1;
        continue;
      }
    }
    if (s.compare(i, 2, "\xC2\xB6") == 0) {  // ¶
      i += 2;
      continue;
    }
    // Two words split by a note get a space back, while a comma after the note stays attached to
    // the word before it.
    if (afterDropped && endsBeforeSpace(out) && startsWithWordChar(s.substr(i))) out += ' ';
    afterDropped = false;
    out += s[i++];
  }
  return collapseSpaces(out);
}

ImpText parseImp(std::string_view text, const std::string& file) {
  ImpText result;
  const std::vector<std::string> lines = splitLines(text);
  std::optional<NativeVerse> current;
  std::string body;
  // Text found in a chapter heading entry ("John 3:0"): some exports put verse 1 there and leave
  // the verse 1 entry empty.
  std::string headingText;
  std::pair<int, int> headingOf;  // book and chapter of headingText
  const auto flush = [&] {
    if (current) {
      if (current->chapter > 0 && current->verse == 0) {
        headingText = stripOsisMarkup(body);
        headingOf = {current->book, current->chapter};
      } else {
        current->text = stripOsisMarkup(body);
        // The saved heading text fills an empty verse 1 only when book and chapter match, so it
        // cannot leak into another chapter.
        if (current->verse == 1 && current->text.empty() &&
            headingOf == std::make_pair(current->book, current->chapter))
          current->text = headingText;
        result.verses.push_back(std::move(*current));
      }
    }
    current.reset();
    body.clear();
  };
  bool skipping = true;  // inside a heading or an unknown book
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.rfind("$$$", 0) != 0) {
      if (!skipping) body += line + "\n";
      continue;
    }
    // The old entry is stored before the new key is examined, because that key may be skipped.
    flush();
    skipping = true;
    const std::string key = line.substr(3);
    if (key.rfind("[", 0) == 0) continue;
    // The last space splits the key because book names may contain spaces: "I John 3:16" gives "I
    // John", 3 and 16.
    const std::size_t space = key.rfind(' ');
    const std::size_t colon = key.rfind(':');
    int chapter = -1;
    int verse = -1;
    if (space != std::string::npos && colon != std::string::npos && colon > space) {
      try {
        std::size_t used = 0;
        chapter = std::stoi(key.substr(space + 1, colon - space - 1), &used);
        // stoi stops quietly at a non-digit, so the used count must cover the whole part or the
        // key is refused.
        if (used != colon - space - 1) chapter = -1;
        verse = std::stoi(key.substr(colon + 1), &used);
        if (used != key.size() - colon - 1) verse = -1;
      } catch (const std::exception&) {
        chapter = verse = -1;
      }
    }
    if (chapter < 0 || verse < 0) throw SourceError(file, n + 1, "chave ilegível: " + line);
    const std::string name = key.substr(0, space);
    const auto book = bookFromSwordName(name);
    if (!book) {
      result.skippedBooks.insert(name);
      continue;
    }
    // Verse 0 passes this point, since flush needs its text for verse 1.
    if (chapter == 0) continue;
    current = NativeVerse{*book, chapter, verse, {}};
    skipping = false;
  }
  flush();
  if (result.verses.empty()) throw SourceError(file, "nenhum versículo");
  return result;
}

}  // namespace kalamo::pack
