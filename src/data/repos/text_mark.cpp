/*
 * Converts a text mark to and from JSON. Reading checks that fields have a usable type, but not
 * whether the style or colour is a known name or the span is empty. It throws at the first bad
 * field, so the target may be left partly filled.
 */
#include "data/repos/text_mark.h"

#include <nlohmann/json.hpp>

#include "data/repos/mark_checks.h"
#include "data/repos/record_json.h"
#include "data/validation_error.h"
#include "data/whole_number.h"

namespace kalamo::data {

using nlohmann::json;
using record_json::display;
using record_json::field;

void to_json(json& j, const TextMark& m) {
  j = json{{"id", m.id},
           {"book", m.book},
           {"chapter", m.chapter},
           {"verse", m.verse},
           {"translationId", m.translationId},
           {"start", m.start},
           {"end", m.end},
           {"quote", m.quote},
           {"style", m.style},
           {"color", m.color}};
  if (m.lineStyle) j["lineStyle"] = *m.lineStyle;
}

void from_json(const json& j, TextMark& m) {
  readVerseLocation(j, m.book, m.chapter, m.verse);

  const json& style = field(j, "style");
  if (!style.is_string()) throw ValidationError("Tipo de marca inválido: " + display(style));
  const json& color = field(j, "color");
  if (!color.is_string()) throw ValidationError("Cor inválida: " + display(color));
  m.style = style.get<std::string>();
  m.color = color.get<std::string>();
  // Missing text becomes empty here instead of raising. TextMarksRepo::set later refuses an empty
  // translation or blank quote, and replaces the id.
  m.id = record_json::textOr(field(j, "id"));
  m.translationId = record_json::textOr(field(j, "translationId"));

  const json& start = field(j, "start");
  const json& end = field(j, "end");
  const auto startPos = wholeNumber(start);
  const auto endPos = wholeNumber(end);
  if (!startPos || !endPos)
    throw ValidationError("Posição inválida: " + display(start) + "–" + display(end));
  m.start = *startPos;
  m.end = *endPos;
  m.quote = record_json::textOr(field(j, "quote"));

  m.lineStyle.reset();
  // Asking contains first separates an absent member from an explicit null, which field would both
  // return as null.
  if (j.contains("lineStyle")) {
    const json& line = j.at("lineStyle");
    if (!line.is_string()) throw ValidationError("Estilo de linha inválido: " + display(line));
    m.lineStyle = line.get<std::string>();
  }
}

}  // namespace kalamo::data
