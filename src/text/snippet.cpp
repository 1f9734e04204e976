#include "text/snippet.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "text/fold.h"
#include "text/query_tokens.h"
#include "text/unicode_text.h"
#include "text/utf16.h"

namespace kalamo::text {
namespace {

constexpr char16_t kHitStartUnit = 0x0002;
constexpr char16_t kHitEndUnit = 0x0003;
constexpr char16_t kEllipsisUnit = 0x2026;

// The code point that holds s[index].
UChar32 codePointAt(std::u16string_view s, size_t index) {
  UChar32 c;
  U16_GET(s.data(), 0, index, s.size(), c);
  return c;
}

void appendCodePoint(UChar32 c, std::u16string& out) {
  if (U_IS_BMP(c)) {
    out += static_cast<char16_t>(c);
  } else {
    out += U16_LEAD(c);
    out += U16_TRAIL(c);
  }
}

// The normalised text with, for each of its code units, the input code point it came from.
struct Shadow {
  std::u16string text;
  std::vector<int32_t> start;  // offset in the input where the source code point starts
  std::vector<int32_t> end;    // offset in the input just after it
};

Shadow buildShadow(std::u16string_view input) {
  Shadow shadow;
  const auto n = static_cast<int32_t>(input.size());
  shadow.text.reserve(n);
  shadow.start.reserve(n);
  shadow.end.reserve(n);
  for (int32_t i = 0; i < n;) {
    const int32_t from = i;
    UChar32 c;
    U16_NEXT(input.data(), i, n, c);
    const detail::FoldedCodePoint folded = detail::foldCodePoint(c);
    if (folded.kind == detail::FoldedCodePoint::kOne) {
      appendCodePoint(folded.one, shadow.text);
    } else if (folded.kind == detail::FoldedCodePoint::kSeveral) {
      const icu::UnicodeString several = detail::normalizeWhole(icu::UnicodeString(c));
      shadow.text.append(several.getBuffer(), several.length());
    }
    while (shadow.start.size() < shadow.text.size()) {
      shadow.start.push_back(from);
      shadow.end.push_back(i);
    }
  }
  return shadow;
}

struct Range {
  int32_t start;
  int32_t end;
};

bool letterOrNumberAt(std::u16string_view s, int64_t index) {
  return index >= 0 && static_cast<size_t>(index) < s.size() &&
         detail::isLetterOrNumber(codePointAt(s, static_cast<size_t>(index)));
}

// Non-overlapping matches of a word token, left to right: not preceded by a letter or number and,
// unless it may match as a prefix, not followed by one.
void findWord(std::u16string_view shadow, std::u16string_view token, bool prefix,
              std::vector<Range>& matches) {
  size_t from = 0;
  for (size_t pos; (pos = shadow.find(token, from)) != std::u16string_view::npos;) {
    const size_t end = pos + token.size();
    if (!letterOrNumberAt(shadow, static_cast<int64_t>(pos) - 1) &&
        (prefix || !letterOrNumberAt(shadow, static_cast<int64_t>(end)))) {
      matches.push_back({static_cast<int32_t>(pos), static_cast<int32_t>(end)});
      from = end;
    } else {
      from = pos + 1;
    }
  }
}

// Where a CJK token ends when it starts at `at`, or npos: its characters in order, with any
// whitespace between neighbours (CJK text is often wrapped or spaced for layout).
size_t cjkEnd(std::u16string_view shadow, size_t at, std::u16string_view token) {
  const size_t n = shadow.size();
  for (size_t t = 0; t < token.size();) {
    const UChar32 want = codePointAt(token, t);
    if (t > 0)
      while (at < n && u_isUWhiteSpace(codePointAt(shadow, at)))
        at += U16_LENGTH(codePointAt(shadow, at));
    if (at >= n || codePointAt(shadow, at) != want) return std::u16string_view::npos;
    at += U16_LENGTH(want);
    t += U16_LENGTH(want);
  }
  return at;
}

// Non-overlapping matches, left to right, of what `endAt` recognises at a position holding
// `first` (it answers where the match ends, or npos).
template <typename EndAt>
void findEach(std::u16string_view shadow, char16_t first, EndAt endAt,
              std::vector<Range>& matches) {
  for (size_t pos = 0; (pos = shadow.find(first, pos)) != std::u16string_view::npos;) {
    const size_t end = endAt(pos);
    if (end == std::u16string_view::npos) {
      ++pos;
      continue;
    }
    matches.push_back({static_cast<int32_t>(pos), static_cast<int32_t>(end)});
    pos = end;
  }
}

void findCjk(std::u16string_view shadow, std::u16string_view token, std::vector<Range>& matches) {
  findEach(
      shadow, token[0], [&](size_t pos) { return cjkEnd(shadow, pos, token); }, matches);
}

// Window edges never fall between the halves of a surrogate pair: a cut character is left out.
bool splitsPair(std::u16string_view s, int64_t offset) {
  const auto at = static_cast<size_t>(offset);
  return at > 0 && at < s.size() && U16_IS_TRAIL(s[at]) && U16_IS_LEAD(s[at - 1]);
}
int32_t cutStart(std::u16string_view s, int64_t offset) {
  return static_cast<int32_t>(splitsPair(s, offset) ? offset + 1 : offset);
}
int32_t cutEnd(std::u16string_view s, int64_t offset) {
  return static_cast<int32_t>(splitsPair(s, offset) ? offset - 1 : offset);
}

// Where a quoted phrase ends when it starts at `at`, or npos: its words in order, anything but
// letters and numbers between them, each word whole (the last one a prefix when allowed).
size_t phraseEnd(std::u16string_view shadow, size_t at, const std::vector<std::u16string>& words,
                 const std::vector<bool>& cjk, bool prefix) {
  const size_t n = shadow.size();
  for (size_t k = 0; k < words.size(); ++k) {
    if (k > 0)
      while (at < n && !detail::isLetterOrNumber(codePointAt(shadow, at)))
        at += U16_LENGTH(codePointAt(shadow, at));
    if (cjk[k]) {
      at = cjkEnd(shadow, at, words[k]);
      if (at == std::u16string_view::npos) return at;
      continue;
    }
    if (shadow.substr(at, words[k].size()) != words[k]) return std::u16string_view::npos;
    at += words[k].size();
    if (!(prefix && k + 1 == words.size()) && letterOrNumberAt(shadow, static_cast<int64_t>(at)))
      return std::u16string_view::npos;
  }
  return at;
}

// A query term as searched in the shadow.
struct Term {
  std::vector<std::u16string> words;  // one word, or a quoted phrase
  std::vector<bool> cjk;
  bool prefix;  // the last word matches as a word prefix

  bool operator==(const Term&) const = default;
};

void findPhrase(std::u16string_view shadow, const Term& term, std::vector<Range>& matches) {
  const auto endAt = [&](size_t pos) {
    if (!term.cjk.front() && letterOrNumberAt(shadow, static_cast<int64_t>(pos) - 1))
      return std::u16string_view::npos;
    return phraseEnd(shadow, pos, term.words, term.cjk, term.prefix);
  };
  findEach(shadow, term.words.front()[0], endAt, matches);
}

// The query's terms, each searched once: a repeated term finds the same hits again.
std::vector<Term> searchTerms(const std::vector<detail::QueryTerm>& queryTerms) {
  std::vector<Term> terms;
  for (const detail::QueryTerm& q : queryTerms) {
    Term term{{}, {}, q.prefix};
    for (const detail::QueryToken& word : q.words) {
      term.words.emplace_back(word.text.getBuffer(), word.text.length());
      term.cjk.push_back(word.cjk);
    }
    if (std::find(terms.begin(), terms.end(), term) == terms.end())
      terms.push_back(std::move(term));
  }
  return terms;
}

std::string snippetOf(std::string_view textUtf8, const std::vector<detail::QueryTerm>& queryTerms,
                      int radius) {
  std::u16string text = utf16Of(textUtf8);
  // Marker characters that happen to be in the text would unbalance the highlighting: drop them.
  std::erase_if(text, [](char16_t u) { return u == kHitStartUnit || u == kHitEndUnit; });
  const std::u16string_view view(text);
  const auto length = static_cast<int64_t>(text.size());
  const int64_t r = std::max(radius, 0);

  if (queryTerms.empty()) return utf8Of(view.substr(0, cutEnd(view, std::min(2 * r, length))));

  const Shadow shadow = buildShadow(view);
  std::vector<Range> matches;
  for (const Term& term : searchTerms(queryTerms)) {
    if (term.words.size() > 1)
      findPhrase(shadow.text, term, matches);
    else if (term.cjk.front())
      findCjk(shadow.text, term.words.front(), matches);
    else
      findWord(shadow.text, term.words.front(), term.prefix, matches);
  }

  if (matches.empty()) {
    if (length <= 2 * r) return utf8Of(view);
    return utf8Of(view.substr(0, cutEnd(view, 2 * r))) + std::string(kEllipsis);
  }

  // Back to input offsets; a hit takes in the combining marks that follow it in the input.
  std::vector<Range> hits;
  hits.reserve(matches.size());
  for (const Range& m : matches) {
    Range hit{shadow.start[m.start], shadow.end[m.end - 1]};
    while (hit.end < length && detail::isMark(codePointAt(view, hit.end)))
      hit.end += U16_LENGTH(codePointAt(view, hit.end));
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
  const int64_t anchor = merged.front().start;
  const int32_t windowStart = cutStart(view, std::max<int64_t>(anchor - r, 0));
  const int32_t windowEnd = cutEnd(view, std::min<int64_t>(anchor + 2 * r, length));

  std::u16string out;
  out.reserve(static_cast<size_t>(windowEnd - windowStart) + 2 * merged.size() + 2);
  if (windowStart > 0) out += kEllipsisUnit;
  int32_t cursor = windowStart;
  for (const Range& range : merged) {
    if (range.end <= windowStart || range.start >= windowEnd) continue;
    const int32_t from = std::max(range.start, windowStart);
    const int32_t to = std::min(range.end, windowEnd);
    out.append(view.substr(cursor, from - cursor)).append(1, kHitStartUnit);
    out.append(view.substr(from, to - from)).append(1, kHitEndUnit);
    cursor = to;
  }
  out.append(view.substr(cursor, windowEnd - cursor));
  if (windowEnd < length) out += kEllipsisUnit;
  return utf8Of(out);
}

}  // namespace

std::string makeSnippet(std::string_view text, std::string_view query, int radius) {
  return snippetOf(text, detail::plainQueryTerms(query), radius);
}

std::string makeQuotedSnippet(std::string_view text, std::string_view query, int radius,
                              bool lastIsPrefix) {
  return snippetOf(text, detail::quotedQueryTerms(query, lastIsPrefix), radius);
}

std::vector<SnippetSegment> splitSnippet(std::string_view snippet) {
  const std::u16string s = utf16Of(snippet);
  const std::u16string_view view(s);
  std::vector<SnippetSegment> segments;
  bool hit = false;
  size_t start = 0;
  auto close = [&](size_t end) {
    if (end > start) segments.push_back({utf8Of(view.substr(start, end - start)), hit});
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != kHitStartUnit && s[i] != kHitEndUnit) continue;
    close(i);
    hit = s[i] == kHitStartUnit;
    start = i + 1;
  }
  close(s.size());
  return segments;
}

}  // namespace kalamo::text
