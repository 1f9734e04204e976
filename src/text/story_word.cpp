/*
 * Trims or recases short texts for display, each function returning a new string. The title is cut
 * from the end in two passes, paragraph mark first, because a mark is a letter and would stop the
 * punctuation pass.
 */
#include "text/story_word.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "text/books.h"
#include "text/spaces.h"

namespace kalamo::text {

namespace {

constexpr std::string_view kPe = "\u05E4";
constexpr std::string_view kSamekh = "\u05E1";

// The last code point of text and where it starts; U+FFFD for a broken tail.
UChar32 lastCodePoint(std::string_view text, std::size_t& start) {
  int32_t i = static_cast<int32_t>(text.size());
  UChar32 c = 0;
  U8_PREV(text.data(), 0, i, c);
  start = static_cast<std::size_t>(i);
  // U+FFFD is neither punctuation nor white space, so a broken tail ends the trimming in
  // storyWordTitle.
  return c < 0 ? 0xFFFD : c;
}

bool isPunctuationOrSpace(UChar32 c) { return u_ispunct(c) || u_isUWhiteSpace(c); }

}  // namespace

std::string storyWordTitle(std::string_view surface) {
  std::string_view text = surface;
  for (std::string_view mark : {kPe, kSamekh}) {
    const std::size_t cut = text.size() >= mark.size() ? text.size() - mark.size() : 0;
    // The mark counts only after a space, so a word that merely ends in that letter keeps it, as
    // does a text that is the letter alone.
    if (text.size() > mark.size() && text.substr(cut) == mark && spaceBefore(text, cut) > 0) {
      text = text.substr(0, cut - spaceBefore(text, cut));
      break;
    }
  }
  while (!text.empty()) {
    std::size_t start = 0;
    if (!isPunctuationOrSpace(lastCodePoint(text, start))) break;
    text = text.substr(0, start);
  }
  return std::string(text);
}

std::string trimGloss(std::string_view gloss) {
  std::size_t end = gloss.size();
  while (end > 0 && std::string_view(" ,.;:").find(gloss[end - 1]) != std::string_view::npos) --end;
  return std::string(gloss.substr(0, end));
}

std::string upperFirst(std::string_view text) {
  if (text.empty()) return {};
  int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
  if (c < 0) return std::string(text);
  char buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  UBool error = false;
  U8_APPEND(buffer, length, U8_MAX_LENGTH, u_toupper(c), error);
  if (error) return std::string(text);
  return std::string(buffer, static_cast<std::size_t>(length)) +
         std::string(text.substr(static_cast<std::size_t>(i)));
}

}  // namespace kalamo::text
