#include "text/search_query.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <set>

#include "text/fold.h"
#include "text/query_tokens.h"
#include "text/unicode_text.h"

namespace kalamo::text {

std::string_view queryPrefix(std::string_view query) {
  if (query.size() <= kMaxQueryBytes) return query;
  std::size_t end = kMaxQueryBytes;
  while (end > 0 && (static_cast<unsigned char>(query[end]) & 0xC0) == 0x80) --end;
  return query.substr(0, end);
}

namespace detail {

namespace {

// The tokens a search uses, out of every token of the query in order (see kMaxQueryWords).
std::vector<QueryToken> boundedTokens(std::vector<QueryToken> read) {
  std::set<icu::UnicodeString> distinct;
  std::size_t kept = 0;
  while (kept < read.size()) {
    distinct.insert(read[kept].text);
    if (distinct.size() > kMaxQueryWords) break;
    ++kept;
  }
  read.resize(kept);
  if (read.size() <= kMaxQueryWords) return read;
  // A long stretch of few distinct words: each once, in order of first use, and the last token
  // at the end again, since it alone matches as a prefix. An AND of repeated terms finds the
  // same, an OR too.
  std::vector<QueryToken> words;
  std::set<icu::UnicodeString> seen;
  for (std::size_t i = 0; i + 1 < read.size(); ++i)
    if (seen.insert(read[i].text).second) words.push_back(read[i]);
  words.push_back(read.back());
  return words;
}

}  // namespace

namespace {

// Every token of the text, in order, unbounded.
std::vector<QueryToken> scanTokens(std::string_view text) {
  const icu::UnicodeString folded = normalize(fromUtf8(text));
  std::vector<QueryToken> tokens;
  const int32_t n = folded.length();
  int32_t i = 0;
  while (i < n) {
    UChar32 c = folded.char32At(i);
    const bool startsCjk = isCjk(c);
    if (!startsCjk && !isLetterOrNumber(c)) {
      i += U16_LENGTH(c);
      continue;
    }
    // A run that starts with CJK holds CJK only; any other run takes letters, numbers and the
    // CJK characters that follow it without a separator.
    const int32_t start = i;
    bool cjk = false;
    while (i < n) {
      c = folded.char32At(i);
      const bool isCjkChar = isCjk(c);
      if (startsCjk ? !isCjkChar : !isLetterOrNumber(c)) break;
      cjk = cjk || isCjkChar;
      i += U16_LENGTH(c);
    }
    tokens.push_back({icu::UnicodeString(folded, start, i - start), cjk});
  }
  return tokens;
}

// A double quote: ", “ or ”; `at` is left on its last byte.
bool quoteAt(std::string_view text, std::size_t& at) {
  if (text[at] == '"') return true;
  if (text.substr(at, 2) != "\xE2\x80" || at + 2 >= text.size()) return false;
  if (text[at + 2] != '\x9C' && text[at + 2] != '\x9D') return false;
  at += 2;
  return true;
}

}  // namespace

std::vector<QueryToken> queryTokens(std::string_view query) {
  // Only the start of a long text is read (see kMaxQueryBytes), cut between two characters; its
  // last token may be a word cut in two and is left out below.
  const bool cut = query.size() > kMaxQueryBytes;
  std::vector<QueryToken> tokens = scanTokens(queryPrefix(query));
  if (cut && !tokens.empty()) tokens.pop_back();
  return boundedTokens(std::move(tokens));
}

namespace {

std::vector<QueryTerm> wholeWordsUnless(bool lastIsPrefix, std::vector<QueryTerm> terms) {
  if (!lastIsPrefix && !terms.empty()) terms.back().prefix = false;
  return terms;
}

}  // namespace

std::vector<QueryTerm> plainQueryTerms(std::string_view query) {
  std::vector<QueryTerm> terms;
  for (QueryToken& token : queryTokens(query)) terms.push_back({{std::move(token)}, false});
  if (!terms.empty()) terms.back().prefix = !terms.back().words.back().cjk;
  return terms;
}

std::vector<QueryTerm> quotedQueryTerms(std::string_view query, bool lastIsPrefix) {
  if (query.size() > kMaxQueryBytes) return wholeWordsUnless(lastIsPrefix, plainQueryTerms(query));
  std::vector<QueryTerm> terms;
  std::size_t words = 0;
  bool inside = false;
  bool lastIsPhrase = false;
  std::size_t from = 0;
  auto take = [&](std::string_view piece) {
    std::vector<QueryToken> tokens = scanTokens(piece);
    words += tokens.size();
    if (tokens.empty()) return;
    lastIsPhrase = inside;
    if (inside) {
      terms.push_back({std::move(tokens), false});
    } else {
      for (QueryToken& token : tokens) terms.push_back({{std::move(token)}, false});
    }
  };
  for (std::size_t at = 0; at < query.size(); ++at) {
    const std::size_t start = at;
    if (!quoteAt(query, at)) continue;
    take(query.substr(from, start - from));
    inside = !inside;
    from = at + 1;
  }
  take(query.substr(from));
  // A long query keeps the bounds of the plain reading rather than its quotes.
  if (words > kMaxQueryWords) return wholeWordsUnless(lastIsPrefix, plainQueryTerms(query));
  // The last word is a prefix unless it closes a quote.
  if (lastIsPrefix && !terms.empty() && !(lastIsPhrase && !inside))
    terms.back().prefix = !terms.back().words.back().cjk;
  return terms;
}

}  // namespace detail

namespace {

using detail::QueryToken;

// A CJK token as the tokens the index holds for it, separated by spaces: every CJK character on
// its own, the other letters and numbers as the runs they form between them.
icu::UnicodeString cjkTokens(const icu::UnicodeString& token) {
  icu::UnicodeString phrase;
  bool afterCjk = false;
  for (int32_t i = 0, n = token.length(); i < n;) {
    const UChar32 c = token.char32At(i);
    const bool cjk = detail::isCjk(c);
    if (i > 0 && (cjk || afterCjk)) phrase.append(u' ');
    phrase.append(c);
    afterCjk = cjk;
    i += U16_LENGTH(c);
  }
  return phrase;
}

// A CJK token as an FTS5 phrase of the tokens the index holds for it.
std::string cjkPhrase(const icu::UnicodeString& token) {
  return "\"" + detail::toUtf8(cjkTokens(token)) + "\"";
}

std::string quoted(const icu::UnicodeString& token) { return "\"" + detail::toUtf8(token) + "\""; }

constexpr std::array<std::string_view, 108> kStopWords = {
    "a",      "o",         "as",         "os",    "um",     "uma",       "uns",         "umas",
    "de",     "do",        "da",         "dos",   "das",    "em",        "no",          "na",
    "nos",    "nas",       "por",        "pelo",  "pela",   "pelos",     "pelas",       "para",
    "pra",    "com",       "sem",        "que",   "e",      "ou",        "se",          "como",
    "mais",   "mas",       "ao",         "aos",   "quem",   "qual",      "quais",       "onde",
    "quando", "porque",    "isso",       "isto",  "este",   "esta",      "esse",        "essa",
    "aquele", "aquela",    "ele",        "ela",   "eles",   "elas",      "eu",          "voce",
    "voces",  "me",        "meu",        "minha", "seu",    "sua",       "seus",        "suas",
    "lhe",    "diz",       "disse",      "dizem", "fala",   "falar",     "falam",       "sobre",
    "biblia", "versiculo", "versiculos", "texto", "textos", "significa", "significado", "quer",
    "ser",    "foi",       "era",        "sao",   "tem",    "ter",       "ha",          "nao",
    "sim",    "muito",     "pouco",      "the",   "of",     "and",       "to",          "in",
    "is",     "what",      "does",       "say",   "about",  "il",        "la",          "di",
    "che",    "un",        "una",        "per",
};

bool isStopWord(const std::string& word) {
  return std::find(kStopWords.begin(), kStopWords.end(), word) != kStopWords.end();
}

bool isAsciiNumber(const icu::UnicodeString& token) {
  for (int32_t i = 0, n = token.length(); i < n; ++i)
    if (token[i] < u'0' || token[i] > u'9') return false;
  return true;
}

// The token without its last `cut` code units, never leaving half of a surrogate pair behind.
icu::UnicodeString withoutLastUnits(const icu::UnicodeString& token, int32_t cut) {
  int32_t end = token.length() - cut;
  if (end > 0 && U16_IS_LEAD(token[end - 1]) && U16_IS_TRAIL(token[end])) --end;
  return icu::UnicodeString(token, 0, end);
}

}  // namespace

std::vector<Token> tokenizeQuery(std::string_view query) {
  std::vector<Token> tokens;
  for (const QueryToken& t : detail::queryTokens(query))
    tokens.push_back({detail::toUtf8(t.text), t.cjk});
  return tokens;
}

std::optional<std::string> allWordsQuery(std::string_view query) {
  const std::vector<QueryToken> tokens = detail::queryTokens(query);
  if (tokens.empty()) return std::nullopt;
  std::string expression;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) expression += ' ';
    if (tokens[i].cjk) {
      expression += cjkPhrase(tokens[i].text);
    } else {
      expression += quoted(tokens[i].text);
      if (i + 1 == tokens.size()) expression += '*';
    }
  }
  return expression;
}

std::optional<std::string> quotedPhraseQuery(std::string_view query, bool lastIsPrefix) {
  const std::vector<detail::QueryTerm> terms = detail::quotedQueryTerms(query, lastIsPrefix);
  if (terms.empty()) return std::nullopt;
  std::string expression;
  for (const detail::QueryTerm& term : terms) {
    if (!expression.empty()) expression += ' ';
    icu::UnicodeString phrase;
    for (const QueryToken& word : term.words) {
      if (!phrase.isEmpty()) phrase.append(u' ');
      phrase.append(word.cjk ? cjkTokens(word.text) : word.text);
    }
    expression += quoted(phrase);
    if (term.prefix) expression += '*';
  }
  return expression;
}

std::string searchedText(std::string_view query) {
  std::vector<QueryToken> kept;
  if (query.size() <= kMaxQueryBytes) {
    std::vector<QueryToken> all = detail::scanTokens(query);
    if (all.size() <= kMaxQueryWords) return std::string(query);
    kept = detail::boundedTokens(std::move(all));
  } else {
    kept = detail::queryTokens(query);
  }
  std::string text;
  for (const QueryToken& token : kept) {
    if (!text.empty()) text += ' ';
    text += detail::toUtf8(token.text);
  }
  return text;
}

std::optional<std::string> anyWordsQuery(std::string_view query) {
  std::vector<std::string> terms;
  std::set<std::string> taken;
  for (const QueryToken& token : detail::queryTokens(query)) {
    if (token.cjk) {
      terms.push_back(cjkPhrase(token.text));
      continue;
    }
    const int32_t length = token.text.length();
    std::string word = detail::toUtf8(token.text);
    if (length < 2 || isStopWord(word) || isAsciiNumber(token.text) || !taken.insert(word).second)
      continue;
    if (terms.size() == kMaxAnyWords) break;
    if (length >= 7)
      terms.push_back(quoted(withoutLastUnits(token.text, 3)) + "*");
    else if (length >= 5)
      terms.push_back(quoted(token.text) + "*");
    else
      terms.push_back(quoted(token.text));
  }
  if (terms.empty()) return std::nullopt;
  std::string expression = terms.front();
  for (size_t i = 1; i < terms.size(); ++i) expression += " OR " + terms[i];
  return expression;
}

}  // namespace kalamo::text
