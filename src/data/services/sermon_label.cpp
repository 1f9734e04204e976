/*
 * Starts from a base chosen by the note's kind and appends each part with its own separator, so an
 * absent event date leaves no stray one behind.
 */
#include "data/services/sermon_label.h"

#include "text/reference.h"
#include "text/spaces.h"

namespace kalamo::data {

namespace {

// YYYY-MM-DD as DD/MM/YYYY; any other text as it is.
std::string brazilianDate(const std::string& iso) {
  if (!text::isValidIsoDate(iso)) return iso;
  // The check above fixes these positions: 2024-03-09 gives 09/03/2024.
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

}  // namespace

std::string sermonLabel(const Note& note) {
  std::string label = note.kind == kSermonPreached ? "Sermão pregado" : "Sermão ouvido";
  if (note.eventDate && !note.eventDate->empty()) label += " · " + brazilianDate(*note.eventDate);
  const std::string_view source = text::trimSpaces(note.source.value_or(""));
  if (!source.empty()) label += " · " + std::string(source);
  return label;
}

}  // namespace kalamo::data
