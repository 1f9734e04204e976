#include "pack/sources/livre_source.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "pack/sources/book_codes.h"
#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

const std::set<std::string, std::less<>> kHeaderMarkers = {"name-long", "name-short",
                                                           "abbreviation", "ubs-code"};
// Elements whose content is not verse text.
const std::set<std::string, std::less<>> kDroppedMarkers = {"fn", "key", "ref", "psalm-title"};

enum class ItemKind { Text, Open, Close };
// One piece of a verse in file order. Markers stay separate from text until the verse is complete,
// because judging a doubtful footnote marker needs a look at what follows it.
struct Item {
  ItemKind kind;
  std::string value;  // text, or the marker name
  std::size_t line;
};

// Needs a non-empty string, since U8_PREV steps back and reads a byte before any check;
// appendTextPiece makes sure of that for both helpers.
UChar32 lastCodePoint(std::string_view s) {
  int32_t i = static_cast<int32_t>(s.size());
  UChar32 c = 0;
  U8_PREV(reinterpret_cast<const uint8_t*>(s.data()), 0, i, c);
  return c;
}

UChar32 firstCodePoint(std::string_view s) {
  int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
  return c;
}

bool inSet(UChar32 c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// A footnote opened while another is open: when a \*fn follows before the verse ends, the first
// opening was stray (drop it); otherwise this marker was meant to close the footnote.
void repairFootnotes(std::vector<Item>& items) {
  bool open = false;
  std::optional<std::size_t> openAt;
  for (std::size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    if (item.value != "fn" || item.kind == ItemKind::Text) continue;
    if (item.kind == ItemKind::Close) {
      open = false;
      continue;
    }
    if (!open) {
      open = true;
      openAt = i;
      continue;
    }
    // Look ahead to the next footnote marker of either kind. For fn, fn, *fn the first opening is
    // stray; for fn, fn with no marker after them the second becomes the closing.
    std::optional<ItemKind> next;
    for (std::size_t j = i + 1; j < items.size() && !next; ++j)
      if (items[j].kind != ItemKind::Text && items[j].value == "fn") next = items[j].kind;
    if (next == ItemKind::Close) {
      // Emptied rather than erased, so the indexes i and openAt stay valid. The text between the
      // stray opening and this one is then kept as verse text.
      items[*openAt].kind = ItemKind::Text;  // stray opening: becomes nothing
      items[*openAt].value.clear();
      openAt = i;
    } else {
      item.kind = ItemKind::Close;
      open = false;
    }
  }
}

bool startsWithAlternative(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  return text.size() > 3 && (text[0] == 'O' || text[0] == 'o') && text.substr(1, 2) == "u:";
}

// "RP, TR, NA e SBL: temos": the editions a footnote names, then its reading.
bool startsWithEditions(std::string_view text) {
  static const std::set<std::string, std::less<>> editions = {"N4", "NA", "RP", "SBL", "TR"};
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string names(text.substr(0, colon));
  for (char& c : names)
    if (c == ',') c = ' ';
  std::size_t at = 0;
  bool any = false;
  while ((at = names.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t end = std::min(names.find(' ', at), names.size());
    const std::string_view name = std::string_view(names).substr(at, end - at);
    if (name != "e" && !editions.count(name)) return false;
    any = any || name != "e";
    at = end;
  }
  return any;
}

// Footnote text that the upstream files let into the verse: an alternative rendering ("Ou:
// perfeito") marked as added words instead of as a footnote; a footnote's second reading left
// after its closing marker ("\*fn" then "RP, TR, NA e SBL: temos"); and the tail of a footnote
// whose opening was lost, recognisable by the editors' "Comparar com" (a cross reference, never
// Scripture). Each becomes part of a footnote, or nothing.
void recoverLeakedFootnotes(std::vector<Item>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    if (item.kind == ItemKind::Open && item.value == "added" && i + 1 < items.size() &&
        items[i + 1].kind == ItemKind::Text && startsWithAlternative(items[i + 1].value)) {
      item.value = "fn";
      for (std::size_t j = i + 1; j < items.size(); ++j)
        if (items[j].kind == ItemKind::Close && items[j].value == "added") {
          items[j].value = "fn";
          break;
        }
    } else if (item.kind == ItemKind::Text &&
               ((i > 0 && items[i - 1].kind == ItemKind::Close && items[i - 1].value == "fn" &&
                 startsWithEditions(item.value)) ||
                item.value.find("Comparar com") != std::string::npos)) {
      item.value.clear();
    }
  }
}

std::string verseText(std::vector<Item> items) {
  repairFootnotes(items);
  recoverLeakedFootnotes(items);
  std::string out;
  std::vector<std::string> dropped;  // open elements whose content is not kept
  for (const Item& item : items) {
    switch (item.kind) {
      case ItemKind::Text:
        if (dropped.empty()) appendTextPiece(out, item.value);
        break;
      case ItemKind::Open:
        if (kDroppedMarkers.count(item.value)) dropped.push_back(item.value);
        break;
      case ItemKind::Close:
        for (std::size_t i = dropped.size(); i-- > 0;)
          if (dropped[i] == item.value) {
            dropped.resize(i);
            break;
          }
        break;
    }
  }
  return collapseSpaces(out);
}

struct MarkerLine {
  bool closing = false;
  std::string name;
  std::string rest;  // text after a closing marker ("\*added." leaves ".")
};

// Reads a marker line: "\name", "\*name", "*name" (slip) with optional trailing text.
std::optional<MarkerLine> readMarker(std::string_view line) {
  MarkerLine m;
  std::size_t i = 0;
  if (line.size() > 1 && line[0] == '\\') {
    i = 1;
  } else if (line.size() > 1 && line[0] == '*') {
    // "*fn" with the backslash missing: only a bare marker word is taken as one.
  } else {
    return std::nullopt;
  }
  // A lone leading "*" arrives here with i at 0 and counts as the closing sign itself, so "*fn"
  // and "\*fn" give the same result.
  if (i < line.size() && line[i] == '*') {
    m.closing = true;
    ++i;
  } else if (i == 0) {
    return std::nullopt;
  }
  const std::size_t start = i;
  while (i < line.size() && ((line[i] >= 'a' && line[i] <= 'z') || line[i] == '-')) ++i;
  m.name = std::string(line.substr(start, i - start));
  m.rest = std::string(line.substr(i));
  if (m.name.empty()) return std::nullopt;
  // Without the backslash, trailing text means the line is ordinary text: "*fn" is a closing
  // marker, "*fn abc" is not.
  if (line[0] == '*' && !collapseSpaces(m.rest).empty()) return std::nullopt;
  return m;
}

}  // namespace

void appendTextPiece(std::string& out, std::string_view piece) {
  if (piece.empty()) return;
  if (!out.empty() && out.back() != ' ' && piece.front() != ' ') {
    // Whole code points are compared because the curly quotes take several bytes in UTF-8. "céu"
    // and "terra" get a space between them, while "céu" and "." or "(" and "terra" are joined
    // directly.
    const UChar32 left = lastCodePoint(out);
    const UChar32 right = firstCodePoint(piece);
    const bool leftWord = u_isalnum(left) || inSet(left, U".;,:!?\u201D\u2019)");
    const bool rightWord = u_isalnum(right) || inSet(right, U"\u201C\u2018(");
    if (leftWord && rightWord) out += ' ';
  }
  out.append(piece);
}

LivreBook parseLivreBook(std::string_view text, const std::string& file) {
  LivreBook book;
  const std::vector<std::string> lines = splitLines(text);
  std::map<std::string, std::string> header;
  std::optional<std::string> openHeader;
  std::optional<NativeVerse> current;
  std::vector<Item> items;  // of the current verse, or of the text before the first verse

  const auto closeVerse = [&] {
    if (current) {
      current->text = verseText(std::move(items));
      // Before the first verse there may be blank or dropped content but no real text. That check
      // works on a copy, because the error still needs the line of the first item.
      book.verses.push_back(std::move(*current));
    } else if (!verseText(items).empty()) {
      throw SourceError(file, items.front().line, "texto antes do primeiro versículo");
    }
    items.clear();
    current.reset();
  };

  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::size_t lineNo = n + 1;
    const std::string& line = lines[n];
    const std::optional<MarkerLine> marker = readMarker(line);
    if (openHeader) {
      if (marker && marker->closing && marker->name == *openHeader) {
        openHeader.reset();
      } else if (marker) {
        throw SourceError(file, lineNo, "marcador dentro do cabeçalho: " + line);
      } else {
        header[*openHeader] += collapseSpaces(line);
      }
      continue;
    }
    if (!marker) {
      if (!line.empty()) items.push_back({ItemKind::Text, line, lineNo});
      continue;
    }
    // Text after an opening marker is refused, except for the reference of \v. Closing markers may
    // carry text, which is queued after the closing further down so that it survives a dropped
    // element.
    if (!marker->closing && marker->name != "v" && !collapseSpaces(marker->rest).empty())
      throw SourceError(file, lineNo, "texto na linha do marcador: " + line);
    if (kHeaderMarkers.count(marker->name)) {
      if (marker->closing) throw SourceError(file, lineNo, "fechamento sem abertura: " + line);
      if (current) throw SourceError(file, lineNo, "cabeçalho no meio do texto: " + line);
      openHeader = marker->name;
      continue;
    }
    if (marker->name == "v" && !marker->closing) {
      closeVerse();
      // "\v Gn.1.1": the last two dot-separated numbers are chapter and verse.
      const std::string ref = collapseSpaces(marker->rest);
      // For "Gn.1.1" the dots are at 2 and 4, so the chapter is the text between them and the
      // verse is what follows the last.
      const std::size_t lastDot = ref.rfind('.');
      const std::size_t prevDot = lastDot == std::string::npos || lastDot == 0
                                      ? std::string::npos
                                      : ref.rfind('.', lastDot - 1);
      int chapter = 0;
      int verse = 0;
      try {
        if (prevDot != std::string::npos) {
          std::size_t used = 0;
          chapter = std::stoi(ref.substr(prevDot + 1, lastDot - prevDot - 1), &used);
          // stoi stops at the first character that is not a digit: "1a" gives 1 with used at 1,
          // not 2. Setting the number to 0 lets the range check below reject it, as it does after
          // an exception.
          if (used != lastDot - prevDot - 1) chapter = 0;
          verse = std::stoi(ref.substr(lastDot + 1), &used);
          if (used != ref.size() - lastDot - 1) verse = 0;
        }
      } catch (const std::exception&) {
        chapter = verse = 0;
      }
      if (chapter < 1 || verse < 1)
        throw SourceError(file, lineNo, "referência de versículo ilegível: " + line);
      // Zero means the book is not resolved yet, so the header is read once, at the first verse.
      if (book.book == 0) {
        const auto code = header.find("ubs-code");
        const auto id = code == header.end() ? std::nullopt : bookFromUsfm(code->second);
        if (!id) throw SourceError(file, lineNo, "livro sem \\ubs-code conhecido");
        book.book = *id;
        book.name = header["name-short"];
      }
      current = NativeVerse{book.book, chapter, verse, {}};
      continue;
    }
    if (marker->name == "added" || kDroppedMarkers.count(marker->name)) {
      items.push_back({marker->closing ? ItemKind::Close : ItemKind::Open, marker->name, lineNo});
      if (!marker->rest.empty()) items.push_back({ItemKind::Text, marker->rest, lineNo});
      continue;
    }
    throw SourceError(file, lineNo, "marcador desconhecido: " + line);
  }
  if (openHeader) throw SourceError(file, lines.size(), "cabeçalho sem fechamento");
  // The last verse has no \v after it to close it.
  closeVerse();
  if (book.verses.empty()) throw SourceError(file, "nenhum versículo");
  return book;
}

}  // namespace kalamo::pack
