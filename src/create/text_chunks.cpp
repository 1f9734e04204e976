/*
 * Converts the text to UTF-16, cuts it into sentences and packs them greedily into chunks, which
 * go back to UTF-8 as each is closed. The packer holds one open chunk: a sentence joins it, starts
 * a new one, or is broken into words when it is too long by itself. Sizes are compared after
 * trimming, since a chunk is trimmed when it is closed.
 */
#include "create/text_chunks.h"

#include "text/utf16.h"

namespace kalamo::create {

namespace {

// ";" and ":" end a sentence here too, giving the packer more places to cut.
bool isSentenceMark(char16_t c) {
  return c == u'.' || c == u';' || c == u':' || c == u'!' || c == u'?';
}

bool isCloser(char16_t c) { return c == u'"' || c == u'\u201D' || c == u'\u2019' || c == u')'; }

// White space as the page's \s sees it, for the code units this file steps over.
bool isSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' ||
         c == u'\u00A0' || c == u'\u1680' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028' ||
         c == u'\u2029' || c == u'\u202F' || c == u'\u205F' || c == u'\u3000' || c == u'\uFEFF';
}

std::u16string trimmed(std::u16string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

// The pieces put end to end give back the text exactly. A run of marks closes a single sentence,
// so "Sim?! Vou." gives "Sim?! " and "Vou.". No space is needed after a mark: "3.14" gives "3."
// and "14", which rejoin unchanged if they fit in the same chunk.
std::vector<std::u16string> sentencesOf(std::u16string_view text) {
  std::vector<std::u16string> out;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isSentenceMark(text[i])) {
      ++i;
      continue;
    }
    while (i < text.size() && isSentenceMark(text[i])) ++i;
    while (i < text.size() && (isCloser(text[i]) || isSpace(text[i]))) ++i;
    out.emplace_back(text.substr(start, i - start));
    start = i;
  }
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

// Cuts a word into pieces of at most `limit` units, never between the halves of a surrogate
// pair.
std::vector<std::u16string> piecesOf(std::u16string_view word, std::size_t limit) {
  std::vector<std::u16string> out;
  while (word.size() > limit) {
    std::size_t cut = limit;
    // A high surrogate just before the cut moves to the next piece with its other half. The test
    // for more than 1 keeps the cut above zero, so each pass shortens the word.
    if (cut > 1 && word[cut - 1] >= 0xD800 && word[cut - 1] <= 0xDBFF) --cut;
    out.emplace_back(word.substr(0, cut));
    word.remove_prefix(cut);
  }
  if (!word.empty()) out.emplace_back(word);
  return out;
}

class Packer {
 public:
  explicit Packer(std::size_t limit) : limit_(limit) {}

  void addSentence(const std::u16string& sentence) {
    // With a limit of 10, "Olá. " and "Tudo. " fit together: 11 units raw, but 10 once the last
    // space is trimmed.
    if (trimmed(current_ + sentence).size() <= limit_) {
      current_ += sentence;
      return;
    }
    finish();
    if (trimmed(sentence).size() <= limit_) {
      current_ = sentence;
      return;
    }
    // The open chunk was closed above, so the words start in an empty one.
    addWords(sentence);
  }

  std::vector<std::string> done() {
    finish();
    return std::move(chunks_);
  }

 private:
  void addWords(std::u16string_view sentence) {
    std::size_t i = 0;
    while (i < sentence.size()) {
      while (i < sentence.size() && isSpace(sentence[i])) ++i;
      const std::size_t start = i;
      while (i < sentence.size() && !isSpace(sentence[i])) ++i;
      if (i == start) break;
      for (const std::u16string& word : piecesOf(sentence.substr(start, i - start), limit_))
        addWord(word);
    }
    // A following sentence joins the last words after a space, as it did in the text.
    if (!current_.empty()) current_ += u' ';
  }

  void addWord(const std::u16string& word) {
    const std::u16string now = trimmed(current_);
    if (now.empty()) {
      current_ = word;
    } else if (now.size() + 1 + word.size() <= limit_) {
      current_ = now + u' ' + word;
    } else {
      finish();
      current_ = word;
    }
  }

  void finish() {
    // White space alone yields no chunk, so closing an empty chunk is harmless.
    std::u16string chunk = trimmed(current_);
    if (!chunk.empty()) chunks_.push_back(text::utf8Of(chunk));
    current_.clear();
  }

  std::size_t limit_;
  std::u16string current_;
  std::vector<std::string> chunks_;
};

}  // namespace

std::vector<std::string> splitSentences(std::string_view text) {
  std::vector<std::string> out;
  for (const std::u16string& s : sentencesOf(text::utf16Of(text))) out.push_back(text::utf8Of(s));
  return out;
}

std::vector<std::string> splitIntoChunks(std::string_view text, std::size_t limit) {
  // A limit of 0 would make the word cutter remove nothing on each pass and never end.
  if (limit == 0) limit = 1;
  const std::u16string whole = text::utf16Of(text);
  if (whole.size() <= limit) {
    const std::u16string t = trimmed(whole);
    if (t.empty()) return {};
    return {text::utf8Of(t)};
  }
  Packer packer(limit);
  for (const std::u16string& sentence : sentencesOf(whole)) packer.addSentence(sentence);
  return packer.done();
}

}  // namespace kalamo::create
