#include "text/passages.h"

#include <climits>

#include "text/books.h"
#include "text/spaces.h"

namespace kalamo::text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Byte length of the dash ("-", "–" or "—") at `pos`, or 0.
std::size_t dashAt(std::string_view s, std::size_t pos) {
  if (pos < s.size() && s[pos] == '-') return 1;
  const std::string_view rest = s.substr(pos);
  if (rest.starts_with("\u2013") || rest.starts_with("\u2014")) return 3;
  return 0;
}

// Byte length of the dash that ends at `pos`, or 0.
std::size_t dashBefore(std::string_view s, std::size_t pos) {
  if (pos >= 1 && s[pos - 1] == '-') return 1;
  const std::string_view head = s.substr(0, pos);
  if (head.ends_with("\u2013") || head.ends_with("\u2014")) return 3;
  return 0;
}

bool isNumberPunctuation(char c) { return c == ':' || c == '.' || c == ','; }

// The byte length of a character that may stand among the numbers of a piece, ending at `pos`.
std::size_t numberCharBefore(std::string_view s, std::size_t pos) {
  if (pos == 0) return 0;
  if (isDigit(s[pos - 1]) || isNumberPunctuation(s[pos - 1])) return 1;
  if (const std::size_t n = dashBefore(s, pos)) return n;
  return spaceBefore(s, pos);
}

// What stands between two numbers.
enum class Gap { verse, comma, dash, space };

// The numbers of a piece with what separates them: numbers[i] and numbers[i + 1] are separated
// by gaps[i]. A number too large for an int is none.
struct Numbers {
  std::vector<std::optional<int>> values;
  std::vector<Gap> gaps;
};

std::optional<int> toInt(std::string_view digits) {
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return std::nullopt;
  }
  return static_cast<int>(value);
}

// Reads "3:16-18, 20": numbers separated by exactly one ":", ".", ",", dash or a run of white
// space (white space around the punctuation is dropped). None when it is anything else.
std::optional<Numbers> readNumbers(std::string_view s) {
  Numbers out;
  std::size_t i = 0;
  while (true) {
    const std::size_t from = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == from) return std::nullopt;
    out.values.push_back(toInt(s.substr(from, i - from)));
    if (i == s.size()) return out;
    const std::size_t spacesFrom = i;
    while (const std::size_t n = spaceAt(s, i)) i += n;
    const bool spaced = i > spacesFrom;
    std::optional<Gap> gap;
    if (i < s.size() && (s[i] == ':' || s[i] == '.')) {
      gap = Gap::verse;
      ++i;
    } else if (i < s.size() && s[i] == ',') {
      gap = Gap::comma;
      ++i;
    } else if (const std::size_t n = dashAt(s, i)) {
      gap = Gap::dash;
      i += n;
    } else if (spaced) {
      gap = Gap::space;
    } else {
      return std::nullopt;
    }
    while (const std::size_t n = spaceAt(s, i)) i += n;
    out.gaps.push_back(*gap);
  }
}

// The passages of one piece's numbers in `book`, appended to `out`; false when they make none.
bool readSpans(int book, const Numbers& n, std::vector<PassageSpan>& out) {
  std::vector<int> v;
  for (const std::optional<int>& value : n.values) {
    if (!value || *value < 1) return false;
    v.push_back(*value);
  }
  bool hasVerseMark = false;
  for (Gap g : n.gaps) hasVerseMark = hasVerseMark || g == Gap::verse;
  const std::size_t count = v.size();
  auto gapAfter = [&](std::size_t at) -> std::optional<Gap> {
    return at < n.gaps.size() ? std::optional(n.gaps[at]) : std::nullopt;
  };
  // Set once a verse was read: a later bare number is a verse of this chapter.
  std::optional<int> chapter;
  if (hasOneChapter(book) && !(count == 1 && v[0] == 1)) chapter = 1;
  std::size_t i = 0;
  while (i < count) {
    PassageSpan span{book, {}, {}, {}, {}};
    // The start: chapter and verse, a verse of the current chapter, or a chapter.
    // After a one-chapter book only its chapter 1 stands before a comma or white space.
    const auto g = gapAfter(i);
    const bool chapterFirst = !hasOneChapter(book) || v[i] == 1;
    if (g && (*g == Gap::verse || (*g == Gap::space && chapterFirst) ||
              (*g == Gap::comma && i == 0 && !hasVerseMark && chapterFirst))) {
      span.chapter = v[i];
      span.verseStart = v[i + 1];
      i += 2;
    } else if (chapter) {
      span.chapter = chapter;
      span.verseStart = v[i++];
    } else {
      span.chapter = v[i++];
    }
    span.chapterEnd = span.chapter;
    span.verseEnd = span.verseStart;
    // The end: "-" and a verse of the same chapter, a chapter and verse, or a chapter.
    if (gapAfter(i - 1) == Gap::dash) {
      if (gapAfter(i) == Gap::verse) {
        if (!span.verseStart) return false;  // "5-6:3": from a chapter to a verse
        span.chapterEnd = v[i];
        span.verseEnd = v[i + 1];
        i += 2;
      } else if (span.verseStart) {
        span.verseEnd = v[i++];
      } else {
        span.chapterEnd = v[i++];
      }
      if (*span.chapterEnd < *span.chapter) return false;
      if (span.chapterEnd == span.chapter && span.verseStart && *span.verseEnd < *span.verseStart)
        return false;
    }
    if (span.verseStart) chapter = span.chapterEnd;
    out.push_back(span);
    // Only a comma goes on to the next item.
    if (i < count && gapAfter(i - 1) != Gap::comma) return false;
  }
  return true;
}

// The start of the numbers at the end of a piece: the leftmost digit of the longest tail made
// only of digits, number punctuation, dashes and white space. The piece's size when there is none.
std::size_t numbersStart(std::string_view piece) {
  std::size_t pos = piece.size();
  while (const std::size_t n = numberCharBefore(piece, pos)) pos -= n;
  while (pos < piece.size() && !isDigit(piece[pos])) ++pos;
  if (pos < piece.size() && !isDigit(piece[piece.size() - 1])) return piece.size();
  return pos;
}

}  // namespace

bool hasOneChapter(int book) {
  return book == 31 || book == 57 || book == 63 || book == 64 || book == 65;
}

std::vector<PassageSpan> parsePassages(std::string_view text, const ParseOptions& options) {
  std::vector<PassageSpan> spans;
  std::optional<int> book;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = trimSpaces(text.substr(start, end - start));
    start = end + 1;
    if (piece.empty()) continue;
    const std::size_t at = numbersStart(piece);
    const std::string_view bookText = trimSpaces(piece.substr(0, at));
    if (!bookText.empty()) {
      book = resolveBook(bookText, options.lang);
    } else if (spans.empty() || !book) {
      return {};  // numbers without a book
    }
    if (!book) return {};
    if (at == piece.size()) {
      spans.push_back({*book, {}, {}, {}, {}});
      continue;
    }
    const auto numbers = readNumbers(piece.substr(at));
    if (!numbers || !readSpans(*book, *numbers, spans)) return {};
  }
  return spans;
}

std::optional<PassageRef> singleReference(const PassageSpan& span) {
  if (span.chapter && span.chapterEnd != span.chapter) return std::nullopt;
  return PassageRef{span.book, span.chapter, span.verseStart, span.verseEnd};
}

PassageRef openingReference(const PassageSpan& span) {
  if (auto ref = singleReference(span)) return *ref;
  return PassageRef{span.book, span.chapter, std::nullopt, std::nullopt};
}

std::string formatPassage(const PassageSpan& span, std::string_view lang) {
  if (const auto ref = singleReference(span)) return formatReference(*ref, lang);
  std::string out =
      formatReference({span.book, span.chapter, span.verseStart, span.verseStart}, lang);
  out += '-';
  out += std::to_string(*span.chapterEnd);
  if (span.verseEnd) {
    out += ':';
    out += std::to_string(*span.verseEnd);
  }
  return out;
}

}  // namespace kalamo::text
