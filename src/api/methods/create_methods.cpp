/*
 * Turns the arguments of the creation calls into the types the create functions take, and their
 * results back into JSON. The deck options and the list of versions are checked field by field
 * here, so a malformed one is refused before a create function runs. The handlers capture nothing
 * and keep no state between calls.
 */
#include "api/methods/create_methods.h"

#include "api/methods/registrar.h"
#include "create/card_file_name.h"
#include "create/card_version.h"
#include "create/deck.h"
#include "create/deck_file_name.h"

namespace kalamo::api {

namespace {

// Without an options object the defaults of DeckOptions stand; inside one, a missing or null field
// does the same, but a field of the wrong type is refused rather than ignored.
create::DeckOptions deckOptions(const ArgReader& a) {
  create::DeckOptions options;
  if (!a.given(1)) return options;
  const json& given = a.object(1);
  const auto outline = given.find("outline");
  if (outline != given.end() && !outline->is_null()) {
    if (!outline->is_string())
      throw ArgumentError("O campo outline de create.buildDeck deve ser um texto.");
    options.outline = outline->get<std::string>();
  }
  const auto notes = given.find("includeNotes");
  if (notes != given.end() && !notes->is_null()) {
    if (!notes->is_boolean())
      throw ArgumentError("O campo includeNotes de create.buildDeck deve ser verdadeiro ou falso.");
    options.includeNotes = notes->get<bool>();
  }
  return options;
}

}  // namespace

void addCreateMethods(Registrar& def) {
  def.plain("create.buildDeck", [](const A& a) -> json {
    const json& passage = a.object(0);
    return create::buildDeck(passage, deckOptions(a));
  });
  // [versions of getVerseVersions, shown text, the screen's version id or null] → the index of
  // the version the text was read in, or null.
  def.plain("create.cardVersion", [](const A& a) -> json {
    // Filled in the caller's order with nothing skipped, because the index answered below counts
    // positions in the caller's own list.
    std::vector<create::VerseInVersion> versions;
    for (const json& v : a.list(0)) {
      if (!v.is_object() || !v.contains("id") || !v["id"].is_string() || !v.contains("text") ||
          !v["text"].is_string())
        throw ArgumentError("Cada versão de create.cardVersion precisa de id e text.");
      versions.push_back({v["id"].get<std::string>(), v["text"].get<std::string>()});
    }
    const std::string preferred = a.optText(2).value_or("");
    const auto index = create::cardVersion(versions, a.text(1), preferred);
    // Tests whether an index exists, not its value, so a match on the first version answers 0 and
    // not null.
    return index ? json(*index) : json(nullptr);
  });
  def.plain("create.deckFileName",
            [](const A& a) -> json { return create::deckFileName(a.text(0)); });
  // [reference, version label or null] → the verse card's file name.
  def.plain("create.cardFileName",
            [](const A& a) -> json { return create::cardFileName(a.text(0), a.optText(1)); });
}

}  // namespace kalamo::api
