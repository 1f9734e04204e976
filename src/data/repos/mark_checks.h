#pragma once
// The vocabulary of what users draw on the text, and the checks shared by the stores of verse
// marks, text marks and ink strokes. Each check raises ValidationError with the message the
// screens show.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace kalamo::data {

bool isMarkStyle(std::string_view style);      // highlight | underline
bool isMarkColor(std::string_view color);      // yellow | green | blue | pink | purple
bool isLineStyle(std::string_view lineStyle);  // double | wavy | dashed
bool isInkKind(std::string_view kind);         // pen | sticker
bool isInkColor(std::string_view color);       // "#" and six hexadecimal digits, either case
bool isInkWidth(double width);                 // 0.5 to 40 (not NaN)

// Book in the catalogue, chapter and verse from 1: "Livro inválido: {book}", ...
void checkVerseLocation(std::int64_t book, std::int64_t chapter, std::int64_t verse);
// The same over values as they arrive in JSON (a value that is not a whole number fails).
void checkVerseLocation(const nlohmann::json& book, const nlohmann::json& chapter,
                        const nlohmann::json& verse);
// Reads and checks `book`, `chapter` and `verse` of a JSON record.
void readVerseLocation(const nlohmann::json& record, std::int64_t& book, std::int64_t& chapter,
                       std::int64_t& verse);
// "Tipo de marca inválido: {style}"
void checkMarkStyle(std::string_view style);
// "Cor inválida: {color}" for a colour outside the five mark colours.
void checkMarkColor(std::string_view color);

}  // namespace kalamo::data
