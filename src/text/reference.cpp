/*
 * Turns typed passage references into PassageRef values and back into text, and checks verse
 * locations and dates. Typed text goes through parsePassages, and parseReference accepts the
 * outcome only when it is a single passage; parseReferenceList applies that to each piece of a
 * longer entry. JSON input instead goes through integral, which lets 2 and 2.0 count as the same
 * number both when a PassageRef is read and when a location is validated. The functions share no
 * mutable state, and rejected input ends in an empty optional, false or an exception, depending on
 * the function.
 */
#include "text/reference.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "text/books.h"
#include "text/passages.h"
#include "text/spaces.h"

namespace kalamo::text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Expects digits only and has no overflow check, so callers test the characters first and pass
// short pieces. "42" goes 0, 4, 42.
int digitsValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// JavaScript's rendering of a value in a message: strings as they are, integral numbers without
// a fraction.
std::string quote(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Below 1e21 JavaScript writes integral numbers without an exponent, so 2.0 becomes "2"; at
    // most 21 digits and a sign fit in the buffer. Other values fall through to dump().
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 1e21) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.0f", d);
      return buf;
    }
  }
  return v.dump();
}

// The value of an integral JSON number (2 and 2.0 alike), or none.
std::optional<double> integral(const nlohmann::json& v) {
  if (v.is_number_integer()) return v.get<double>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The finite test is needed because infinity equals its own truncation and would otherwise
    // pass as integral.
    if (std::isfinite(d) && std::trunc(d) == d) return d;
  }
  return std::nullopt;
}

std::optional<int> optionalInt(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  // A missing key and an explicit null both mean absent; a value of the wrong kind, such as "3" or
  // 3.5, throws instead.
  if (it == j.end() || it->is_null()) return std::nullopt;
  const auto v = integral(*it);
  // The range is tested while the value is still a double, since converting one that does not fit
  // in an int is undefined.
  if (!v || *v < INT_MIN || *v > INT_MAX) throw std::invalid_argument("Referência inválida");
  return static_cast<int>(*v);
}

}  // namespace

void to_json(nlohmann::json& j, const PassageRef& ref) {
  j = nlohmann::json{{"book", ref.book}};
  if (ref.chapter) j["chapter"] = *ref.chapter;
  if (ref.verseStart) j["verseStart"] = *ref.verseStart;
  if (ref.verseEnd) j["verseEnd"] = *ref.verseEnd;
}

void from_json(const nlohmann::json& j, PassageRef& ref) {
  if (!j.is_object()) throw std::invalid_argument("Referência inválida");
  const auto book = optionalInt(j, "book");
  if (!book) throw std::invalid_argument("Referência inválida");
  PassageRef out{*book, optionalInt(j, "chapter"), optionalInt(j, "verseStart"),
                 optionalInt(j, "verseEnd")};
  // A single verse may come without its end; an end without a start is no range.
  if (out.verseStart && !out.verseEnd) out.verseEnd = out.verseStart;
  if (out.verseEnd && !out.verseStart) throw std::invalid_argument("Referência inválida");
  // Assigned last, so an exception above leaves the caller's `ref` as it was.
  ref = out;
}

std::optional<PassageRef> parseReference(std::string_view text, const ParseOptions& options) {
  const std::vector<PassageSpan> spans = parsePassages(text, options);
  // Text that yields no passage and text that yields several are refused alike.
  if (spans.size() != 1) return std::nullopt;
  return singleReference(spans.front());
}

std::string formatReference(const PassageRef& ref, std::string_view lang) {
  std::string out(bookInfo(ref.book).name(lang));
  if (!ref.chapter) return out;
  out += ' ';
  out += std::to_string(*ref.chapter);
  if (ref.verseStart) {
    out += ':';
    out += std::to_string(*ref.verseStart);
  }
  // A single verse is stored with equal ends, so 16 to 16 prints "3:16" and 16 to 18 prints
  // "3:16-18".
  if (ref.verseEnd && ref.verseEnd != ref.verseStart) {
    out += '-';
    out += std::to_string(*ref.verseEnd);
  }
  return out;
}

std::string displayReference(std::string_view text) {
  std::string out(text);
  // Starting at 1 and stopping one short of the end gives each tested hyphen a neighbour on both
  // sides.
  for (std::size_t i = 1; i + 1 < out.size(); ++i) {
    if (out[i] == '-' && isDigit(out[i - 1]) && isDigit(out[i + 1])) {
      out.replace(i, 1, "\u2013");
      break;
    }
  }
  return out;
}

void validateVerseLocation(std::int64_t book, std::int64_t chapter, std::int64_t verse) {
  // The explicit JSON wrapping selects the other overload, so both forms share one set of checks
  // and messages; plain integers would call this function again.
  validateVerseLocation(nlohmann::json(book), nlohmann::json(chapter), nlohmann::json(verse));
}

void validateVerseLocation(std::int64_t book, std::int64_t chapter, std::int64_t verseStart,
                           std::int64_t verseEnd) {
  validateVerseLocation(nlohmann::json(book), nlohmann::json(chapter), nlohmann::json(verseStart),
                        nlohmann::json(verseEnd));
}

void validateVerseLocation(const nlohmann::json& book, const nlohmann::json& chapter,
                           const nlohmann::json& verse) {
  const auto b = integral(book);
  // The bounds come before the cast, so only a small integral value reaches isKnownBook.
  if (!b || *b < 1 || *b > 84 || !isKnownBook(static_cast<std::int64_t>(*b))) {
    throw std::range_error("Livro inválido: " + quote(book));
  }
  const auto c = integral(chapter);
  if (!c || *c < 1) throw std::range_error("Capítulo inválido: " + quote(chapter));
  const auto v = integral(verse);
  if (!v || *v < 1) throw std::range_error("Versículo inválido: " + quote(verse));
}

void validateVerseLocation(const nlohmann::json& book, const nlohmann::json& chapter,
                           const nlohmann::json& verseStart, const nlohmann::json& verseEnd) {
  validateVerseLocation(book, chapter, verseStart);
  const auto end = integral(verseEnd);
  // The start can be dereferenced because the call above has already thrown if it was not
  // integral. An end equal to the start passes.
  if (!end || *end < *integral(verseStart)) {
    throw std::range_error("Fim do intervalo (" + quote(verseEnd) + ") menor que o início (" +
                           quote(verseStart) + ")");
  }
}

bool isValidIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // Checking every digit position first keeps signs and spaces out of digitsValue.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!isDigit(text[i])) return false;
  }
  const int year = digitsValue(text.substr(0, 4));
  const int month = digitsValue(text.substr(5, 2));
  const int day = digitsValue(text.substr(8, 2));
  // The month must be in range before it indexes kDays.
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year through the 400 rule, while 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The base class is initialised before piece_, so the message copies `piece` before it is moved
// from.
ReferenceListError::ReferenceListError(std::string piece)
    : std::runtime_error("Não entendi \u201C" + piece + "\u201D. Use algo como João 3:16-18."),
      piece_(std::move(piece)) {}

std::vector<PassageRef> parseReferenceList(std::string_view text) {
  std::vector<PassageRef> refs;
  std::size_t start = 0;
  // `start` may equal the size, as after a trailing ";", which gives one last empty piece; the
  // next step goes past the size and ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(";\n\r", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = trimSpaces(text.substr(start, end - start));
    // Also absorbs the empty piece between the "\r" and "\n" of one line break.
    if (!piece.empty()) {
      const auto ref = parseReference(piece, {.lang = "pt"});
      // A book alone, such as "Romanos", is refused here even though parseReference can return it.
      // Throwing discards the references already collected.
      if (!ref || !ref->chapter) throw ReferenceListError(std::string(piece));
      refs.push_back(*ref);
    }
    start = end + 1;
  }
  return refs;
}

}  // namespace kalamo::text
