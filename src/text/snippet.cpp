#include "text/snippet.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <utility>

#include "text/query_tokens.h"
#include "text/unicode_text.h"

namespace kalamo::text {
namespace {

constexpr char16_t kHitStartUnit = 0x0002;
constexpr char16_t kHitEndUnit = 0x0003;
constexpr char16_t kEllipsisUnit = 0x2026;

// normalizeText of one code point, memoised for the Basic Multilingual Plane. A cache entry is 0
// while unknown, kFoldsToNothing, kFoldsToSeveral, or kFoldsToOne | the single code point. Racing
// threads compute the same value, so relaxed atomics suffice.
constexpr uint32_t kFoldsToNothing = 1;
constexpr uint32_t kFoldsToSeveral = 2;
constexpr uint32_t kFoldsToOne = 0x1000000;
std::atomic<uint32_t> foldCache[0x10000];

void appendFolded(UChar32 c, icu::UnicodeString& out) {
  if (c < 0x80) {
    out.append(static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    return;
  }
  uint32_t entry = c < 0x10000 ? foldCache[c].load(std::memory_order_relaxed) : 0;
  if (entry == 0 || entry == kFoldsToSeveral) {
    const icu::UnicodeString folded = detail::normalize(icu::UnicodeString(c));
    if (c < 0x10000 && entry == 0) {
      if (folded.isEmpty())
        entry = kFoldsToNothing;
      else if (folded.countChar32() == 1)
        entry = kFoldsToOne | static_cast<uint32_t>(folded.char32At(0));
      else
        entry = kFoldsToSeveral;
      foldCache[c].store(entry, std::memory_order_relaxed);
    }
    out.append(folded);
    return;
  }
  if (entry != kFoldsToNothing) out.append(static_cast<UChar32>(entry & ~kFoldsToOne));
}

// The normalised text with, for each of its code units, the input code point it came from.
struct Shadow {
  icu::UnicodeString text;
  std::vector<int32_t> start;  // offset in the input where the source code point starts
  std::vector<int32_t> end;    // offset in the input just after it
};

Shadow buildShadow(const icu::UnicodeString& input) {
  Shadow shadow;
  const int32_t n = input.length();
  shadow.start.reserve(n);
  shadow.end.reserve(n);
  for (int32_t i = 0; i < n;) {
    const UChar32 c = input.char32At(i);
    const int32_t next = i + U16_LENGTH(c);
    appendFolded(c, shadow.text);
    shadow.start.resize(shadow.text.length(), i);
    shadow.end.resize(shadow.text.length(), next);
    i = next;
  }
  return shadow;
}

struct Range {
  int32_t start;
  int32_t end;
};

bool letterOrNumberAt(const icu::UnicodeString& s, int32_t index) {
  return index >= 0 && index < s.length() && detail::isLetterOrNumber(s.char32At(index));
}

// Non-overlapping matches of a word token, left to right: not preceded by a letter or number and,
// unless it may match as a prefix, not followed by one.
void findWord(const icu::UnicodeString& shadow, const icu::UnicodeString& token, bool prefix,
              std::vector<Range>& matches) {
  int32_t from = 0;
  for (int32_t pos; (pos = shadow.indexOf(token, from)) >= 0;) {
    const int32_t end = pos + token.length();
    if (!letterOrNumberAt(shadow, pos - 1) && (prefix || !letterOrNumberAt(shadow, end))) {
      matches.push_back({pos, end});
      from = end;
    } else {
      from = pos + 1;
    }
  }
}

// Non-overlapping matches of a CJK token: its characters in order, with any whitespace between
// neighbours (CJK text is often wrapped or spaced for layout).
void findCjk(const icu::UnicodeString& shadow, const icu::UnicodeString& token,
             std::vector<Range>& matches) {
  const UChar32 first = token.char32At(0);
  const int32_t n = shadow.length();
  for (int32_t pos = 0; (pos = shadow.indexOf(first, pos)) >= 0;) {
    int32_t at = pos;
    bool matched = true;
    for (int32_t t = 0; t < token.length();) {
      const UChar32 want = token.char32At(t);
      if (t > 0)
        while (at < n && u_isUWhiteSpace(shadow.char32At(at)))
          at += U16_LENGTH(shadow.char32At(at));
      if (at >= n || shadow.char32At(at) != want) {
        matched = false;
        break;
      }
      at += U16_LENGTH(want);
      t += U16_LENGTH(want);
    }
    if (matched) {
      matches.push_back({pos, at});
      pos = at;
    } else {
      pos += U16_LENGTH(first);
    }
  }
}

// An offset moved back so that it does not fall between the halves of a surrogate pair.
int32_t codePointBoundary(const icu::UnicodeString& s, int32_t offset) {
  if (offset > 0 && offset < s.length() && U16_IS_TRAIL(s[offset]) && U16_IS_LEAD(s[offset - 1]))
    return offset - 1;
  return offset;
}

icu::UnicodeString withoutMarkers(const icu::UnicodeString& text) {
  if (text.indexOf(kHitStartUnit) < 0 && text.indexOf(kHitEndUnit) < 0) return text;
  icu::UnicodeString clean;
  for (int32_t i = 0; i < text.length(); ++i)
    if (text[i] != kHitStartUnit && text[i] != kHitEndUnit) clean.append(text[i]);
  return clean;
}

}  // namespace

std::string makeSnippet(std::string_view textUtf8, std::string_view query, int radius) {
  // Marker characters that happen to be in the text would unbalance the highlighting: drop them.
  const icu::UnicodeString text = withoutMarkers(detail::fromUtf8(textUtf8));
  const int32_t length = text.length();
  const int64_t r = std::max(radius, 0);
  const int32_t span = static_cast<int32_t>(std::min<int64_t>(2 * r, length));

  const std::vector<detail::QueryToken> tokens = detail::queryTokens(query);
  if (tokens.empty())
    return detail::toUtf8(text.tempSubStringBetween(0, codePointBoundary(text, span)));

  const Shadow shadow = buildShadow(text);
  std::vector<Range> matches;
  std::set<std::pair<std::u16string, bool>> searched;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const detail::QueryToken& token = tokens[k];
    const bool prefix = k + 1 == tokens.size();
    std::u16string key(token.text.getBuffer(), token.text.length());
    if (!searched.emplace(std::move(key), token.cjk || prefix).second) continue;
    if (token.cjk)
      findCjk(shadow.text, token.text, matches);
    else
      findWord(shadow.text, token.text, prefix, matches);
  }

  if (matches.empty()) {
    if (length <= 2 * r) return detail::toUtf8(text);
    icu::UnicodeString cut(text, 0, codePointBoundary(text, span));
    return detail::toUtf8(cut.append(kEllipsisUnit));
  }

  // Back to input offsets; a hit takes in the combining marks that follow it in the input.
  std::vector<Range> hits;
  hits.reserve(matches.size());
  for (const Range& m : matches) {
    Range hit{shadow.start[m.start], shadow.end[m.end - 1]};
    while (hit.end < length && detail::isMark(text.char32At(hit.end)))
      hit.end += U16_LENGTH(text.char32At(hit.end));
    hits.push_back(hit);
  }
  std::sort(hits.begin(), hits.end(),
            [](const Range& a, const Range& b) { return a.start < b.start; });
  std::vector<Range> merged;
  for (const Range& hit : hits) {
    if (!merged.empty() && hit.start <= merged.back().end)
      merged.back().end = std::max(merged.back().end, hit.end);
    else
      merged.push_back(hit);
  }

  // The window is anchored on the earliest hit.
  const int32_t anchor = merged.front().start;
  const int32_t windowStart =
      codePointBoundary(text, static_cast<int32_t>(std::max<int64_t>(anchor - r, 0)));
  const int32_t windowEnd =
      codePointBoundary(text, static_cast<int32_t>(std::min<int64_t>(anchor + 2 * r, length)));

  icu::UnicodeString out;
  if (windowStart > 0) out.append(kEllipsisUnit);
  int32_t cursor = windowStart;
  for (const Range& range : merged) {
    if (range.end <= windowStart || range.start >= windowEnd) continue;
    const int32_t from = std::max(range.start, windowStart);
    const int32_t to = std::min(range.end, windowEnd);
    out.append(text, cursor, from - cursor).append(kHitStartUnit);
    out.append(text, from, to - from).append(kHitEndUnit);
    cursor = to;
  }
  out.append(text, cursor, windowEnd - cursor);
  if (windowEnd < length) out.append(kEllipsisUnit);
  return detail::toUtf8(out);
}

std::vector<SnippetSegment> splitSnippet(std::string_view snippet) {
  const icu::UnicodeString s = detail::fromUtf8(snippet);
  std::vector<SnippetSegment> segments;
  bool hit = false;
  int32_t start = 0;
  auto close = [&](int32_t end) {
    if (end > start) segments.push_back({detail::toUtf8(s.tempSubStringBetween(start, end)), hit});
  };
  for (int32_t i = 0; i < s.length(); ++i) {
    if (s[i] != kHitStartUnit && s[i] != kHitEndUnit) continue;
    close(i);
    hit = s[i] == kHitStartUnit;
    start = i + 1;
  }
  close(s.length());
  return segments;
}

}  // namespace kalamo::text
