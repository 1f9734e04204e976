/*
 * Decides whether the words, colours, widths and verse locations of marks and strokes are
 * acceptable. The predicates only answer yes or no, while the checks turn a refusal into
 * ValidationError. Locations are judged by the text module, whose std::range_error is translated
 * here so that callers have one exception type to handle.
 */
#include "data/repos/mark_checks.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "data/repos/record_json.h"
#include "data/validation_error.h"
#include "data/whole_number.h"
#include "text/reference.h"

namespace kalamo::data {
namespace {

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& words, std::string_view word) {
  // The comparison is exact and case-sensitive, so "Yellow" is not a mark colour.
  return std::find(words.begin(), words.end(), word) != words.end();
}

constexpr std::array<std::string_view, 2> kStyles = {"highlight", "underline"};
constexpr std::array<std::string_view, 5> kColors = {"yellow", "green", "blue", "pink", "purple"};
constexpr std::array<std::string_view, 3> kLineStyles = {"double", "wavy", "dashed"};
constexpr std::array<std::string_view, 2> kInkKinds = {"pen", "sticker"};

}  // namespace

bool isMarkStyle(std::string_view style) { return oneOf(kStyles, style); }
bool isMarkColor(std::string_view color) { return oneOf(kColors, color); }
bool isLineStyle(std::string_view lineStyle) { return oneOf(kLineStyles, lineStyle); }
bool isInkKind(std::string_view kind) { return oneOf(kInkKinds, kind); }

bool isInkColor(std::string_view color) {
  // The length is tested first, so an empty text never reaches color[0]. "#1aF09c" passes, "#fff"
  // fails with its 4 characters, and "#12345g" fails on the last one.
  if (color.size() != 7 || color[0] != '#') return false;
  return std::all_of(color.begin() + 1, color.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

bool isInkWidth(double width) { return width >= 0.5 && width <= 40; }

void checkVerseLocation(std::int64_t book, std::int64_t chapter, std::int64_t verse) {
  try {
    text::validateVerseLocation(book, chapter, verse);
  } catch (const std::range_error& e) {
    throw ValidationError(e.what());
  }
}

void checkVerseLocation(const nlohmann::json& book, const nlohmann::json& chapter,
                        const nlohmann::json& verse) {
  try {
    // Takes the raw JSON values, so a wrong type is refused here, before a conversion to integers
    // could hide it.
    text::validateVerseLocation(book, chapter, verse);
  } catch (const std::range_error& e) {
    throw ValidationError(e.what());
  }
}

void readVerseLocation(const nlohmann::json& record, std::int64_t& book, std::int64_t& chapter,
                       std::int64_t& verse) {
  const auto& b = record_json::field(record, "book");
  const auto& c = record_json::field(record, "chapter");
  const auto& v = record_json::field(record, "verse");
  // Must stay ahead of the dereferences below: wholeNumber gives an empty optional for a value
  // that is not whole, and this call has refused those. When it throws, the three outputs are
  // still untouched.
  checkVerseLocation(b, c, v);
  book = *wholeNumber(b);
  chapter = *wholeNumber(c);
  verse = *wholeNumber(v);
}

void checkMarkStyle(std::string_view style) {
  if (!isMarkStyle(style)) throw ValidationError("Tipo de marca inválido: " + std::string(style));
}

void checkMarkColor(std::string_view color) {
  if (!isMarkColor(color)) throw ValidationError("Cor inválida: " + std::string(color));
}

}  // namespace kalamo::data
