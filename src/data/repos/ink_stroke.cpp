/*
 * Converts an ink stroke to and from JSON. Reading checks the verse location fully but the kind,
 * colour, width and drawing for type alone; their values are judged later, when InkRepo::set
 * validates the stroke. It throws ValidationError at the first bad field, by which time the
 * earlier fields are already assigned.
 */
#include "data/repos/ink_stroke.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "data/repos/mark_checks.h"
#include "data/repos/record_json.h"
#include "data/validation_error.h"

namespace kalamo::data {

using nlohmann::json;
using record_json::display;
using record_json::field;

void to_json(json& j, const InkStroke& s) {
  j = json{{"id", s.id},     {"book", s.book},   {"chapter", s.chapter}, {"verse", s.verse},
           {"kind", s.kind}, {"color", s.color}, {"width", s.width},     {"data", s.data}};
}

void from_json(const json& j, InkStroke& s) {
  s.id = record_json::textOr(field(j, "id"));
  readVerseLocation(j, s.book, s.chapter, s.verse);
  const json& kind = field(j, "kind");
  if (!kind.is_string()) throw ValidationError("Tipo de traço inválido: " + display(kind));
  s.kind = kind.get<std::string>();
  const json& color = field(j, "color");
  if (!color.is_string()) throw ValidationError("Cor inválida: " + display(color));
  s.color = color.get<std::string>();
  const json& width = field(j, "width");
  if (!width.is_number()) throw ValidationError("Espessura inválida: " + display(width));
  s.width = width.get<double>();
  // The drawing has to arrive as a string holding JSON text; a nested object is refused, and the
  // text is not parsed here.
  const json& data = field(j, "data");
  if (!data.is_string()) throw ValidationError("Traço fora do formato");
  s.data = data.get<std::string>();
}

}  // namespace kalamo::data
