/*
 * Turns the story structs into JSON through overloads that nlohmann finds by argument-dependent
 * lookup, so converting a group also converts its slides, and each slide its versions and hymn.
 */
#include "data/services/story.h"

#include <nlohmann/json.hpp>

namespace kalamo::data {

using nlohmann::json;

namespace {

template <class T>
void putIf(json& j, const char* key, const std::optional<T>& value) {
  if (value) j[key] = *value;
}

}  // namespace

void to_json(json& j, const StoryVersion& v) {
  j = {{"label", v.label}, {"langName", v.langName}, {"direction", v.direction}, {"text", v.text}};
}

void to_json(json& j, const StoryHymn& h) {
  j = {{"hymnal", h.hymnal}, {"seq", h.seq}, {"number", h.number}};
}

void to_json(json& j, const StorySlide& s) {
  j = {{"kind", s.kind}, {"title", s.title}, {"body", s.body}, {"versions", s.versions}};
  // The optional keys must come after the assignment above, which replaces the whole object and
  // would drop any set earlier.
  putIf(j, "reference", s.reference);
  putIf(j, "book", s.book);
  putIf(j, "chapter", s.chapter);
  putIf(j, "verse", s.verse);
  putIf(j, "actionLabel", s.actionLabel);
  putIf(j, "action", s.action);
  putIf(j, "hymn", s.hymn);
}

void to_json(json& j, const StoryGroup& g) {
  j = {{"id", g.id}, {"label", g.label}, {"slides", g.slides}};
}

}  // namespace kalamo::data
