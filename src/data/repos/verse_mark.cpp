/*
 * Converts whole-verse marks to and from JSON, checking that style and colour are text but not
 * that they are known names. Reading fills the mark in order, so a bad colour throws after
 * location and style were replaced.
 */
#include "data/repos/verse_mark.h"

#include <nlohmann/json.hpp>

#include "data/repos/mark_checks.h"
#include "data/repos/record_json.h"
#include "data/validation_error.h"

namespace kalamo::data {

using nlohmann::json;
using record_json::field;

void to_json(json& j, const VerseMark& m) {
  j = json{{"book", m.book},
           {"chapter", m.chapter},
           {"verse", m.verse},
           {"style", m.style},
           {"color", m.color}};
}

void from_json(const json& j, VerseMark& m) {
  readVerseLocation(j, m.book, m.chapter, m.verse);
  const json& style = field(j, "style");
  // An absent style arrives as null and is refused here too.
  if (!style.is_string())
    throw ValidationError("Tipo de marca inválido: " + record_json::display(style));
  m.style = style.get<std::string>();
  const json& color = field(j, "color");
  if (!color.is_string()) throw ValidationError("Cor inválida: " + record_json::display(color));
  m.color = color.get<std::string>();
}

}  // namespace kalamo::data
