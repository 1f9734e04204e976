/*
 * Turns the records of a Bible pack into JSON through overloads that nlohmann::json finds by
 * argument-dependent lookup, so a record can be assigned to a json value directly. The search hit
 * builds on the object its verse produces, and a text that is absent becomes an explicit null.
 */
#include "data/packs/bible_records.h"

#include <nlohmann/json.hpp>

namespace kalamo::data {

using nlohmann::json;

void to_json(json& j, const TranslationInfo& t) {
  j = json{{"id", t.id},
           {"lang", t.lang},
           {"direction", t.direction},
           {"name", t.name},
           {"abbreviation", t.abbreviation},
           {"license", t.license},
           {"attribution", t.attribution},
           {"sourceUrl", t.sourceUrl},
           {"versionDate", t.versionDate}};
}

void to_json(json& j, const Verse& v) {
  j = json{{"book", v.book},
           {"chapter", v.chapter},
           {"verse", v.verse},
           {"text", v.text},
           {"nativeChapter", v.nativeChapter},
           {"nativeVerse", v.nativeVerse}};
}

void to_json(json& j, const CrossReference& r) {
  j = json{{"book", r.book},
           {"chapter", r.chapter},
           {"verseStart", r.verseStart},
           {"verseEnd", r.verseEnd},
           {"votes", r.votes}};
}

void to_json(json& j, const SearchHit& h) {
  // Runs first because the Verse overload replaces j as a whole; keys set before it would be lost.
  to_json(j, h.verse);
  j["translationId"] = h.translationId;
  j["snippet"] = h.snippet;
  j["rank"] = h.rank;
}

void to_json(json& j, const AlignmentRow& a) {
  j = json{{"book", a.book},
           {"status", a.status},
           {"chapters", a.chapters},
           {"mismatchedChapters", a.mismatchedChapters}};
}

void to_json(json& j, const ParallelRow& r) {
  // Starts as an object so that a row with no translations gives {} rather than null.
  json texts = json::object();
  // A translation without the verse keeps its key with null, so a screen can tell "lacks the
  // verse" from "was not requested".
  for (const auto& [id, text] : r.texts) texts[id] = text ? json(*text) : json(nullptr);
  j = json{{"verse", r.verse}, {"texts", std::move(texts)}};
}

}  // namespace kalamo::data
