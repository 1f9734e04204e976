#pragma once
// Passage references: parsing what a user types ("Jo 3:16-18", "I Co 13", "Romanos"), the
// stored text form ("João 3:16-18"), the display form with an en dash, lists of references in
// one field, and the shared check of a verse location before it is written.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::text {

// A book, a chapter of it, or a verse range inside one chapter. `verseStart` and `verseEnd` are
// both present or both absent; a single verse has them equal.
struct PassageRef {
  int book = 0;
  std::optional<int> chapter;
  std::optional<int> verseStart;
  std::optional<int> verseEnd;

  bool operator==(const PassageRef&) const = default;
};

// {"book", "chapter"?, "verseStart"?, "verseEnd"?}; absent parts are left out.
void to_json(nlohmann::json& j, const PassageRef& ref);
// Throws std::invalid_argument "Referência inválida: {json}" when the fields are not integers,
// the book is missing, or only one end of the verse range is given.
void from_json(const nlohmann::json& j, PassageRef& ref);

struct ParseOptions {
  std::string_view lang;  // "pt", "en", "it", "es", or empty when not known
};

// None when the text names no book or the numbers make no passage (chapter or verse 0, an end
// before the start, a number too large to be one). Never throws.
std::optional<PassageRef> parseReference(std::string_view text, const ParseOptions& options = {});

// "João 3:16-18", "João 3:16", "João 3", "Salmos". Throws std::range_error "Livro desconhecido:
// {id}" for a book outside the catalogue. Languages other than en/it/es get Portuguese names.
std::string formatReference(const PassageRef& ref, std::string_view lang = "pt");

// The first digit-hyphen-digit has its hyphen replaced by an en dash: "Romanos 8:1–4".
std::string displayReference(std::string_view text);

// The checks applied before a verse location is stored. Each throws std::range_error with
// "Livro inválido: {book}", "Capítulo inválido: {chapter}", "Versículo inválido: {verse}" or
// "Fim do intervalo ({verseEnd}) menor que o início ({verseStart})"; the first failing test wins.
void validateVerseLocation(std::int64_t book, std::int64_t chapter, std::int64_t verse);
void validateVerseLocation(std::int64_t book, std::int64_t chapter, std::int64_t verseStart,
                           std::int64_t verseEnd);
// The same checks over values as they arrive from outside (JSON numbers, strings, null): a value
// that is not an integral number fails its test and is quoted as received.
void validateVerseLocation(const nlohmann::json& book, const nlohmann::json& chapter,
                           const nlohmann::json& verse);
void validateVerseLocation(const nlohmann::json& book, const nlohmann::json& chapter,
                           const nlohmann::json& verseStart, const nlohmann::json& verseEnd);

// YYYY-MM-DD naming a real day of the (proleptic Gregorian) calendar.
bool isValidIsoDate(std::string_view text);

// Raised by parseReferenceList with "Não entendi “{piece}”. Use algo como João 3:16-18."
class ReferenceListError : public std::runtime_error {
 public:
  ReferenceListError(std::string piece);
  const std::string& piece() const { return piece_; }

 private:
  std::string piece_;
};

// The input hint of fields that take several passages.
inline constexpr std::string_view kReferenceListHint = "Ex.: Romanos 8:28; Salmos 23";

// Several passages in one field, split at ";" and line breaks; blank pieces are skipped. Every
// piece must parse (in Portuguese) with at least a chapter, or the whole entry is refused.
std::vector<PassageRef> parseReferenceList(std::string_view text);

}  // namespace kalamo::text
