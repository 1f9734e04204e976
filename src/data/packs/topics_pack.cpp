/*
 * Looks up one topic of a topics pack by its key and returns it with its passages as references
 * ready to show. find reads the topic row first, then uses its seq to fetch the passages;
 * PackSource turns a missing column or a wrong type into a PackError.
 */
#include "data/packs/topics_pack.h"

#include <nlohmann/json.hpp>

#include "text/books.h"
#include "text/reference.h"

namespace kalamo::data {

using nlohmann::json;

// source_ is declared before info_ and so is built first: info.id is read before info is moved
// from.
TopicsPack::TopicsPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info)
    : source_(std::move(db), info.id), info_(std::move(info)) {}

std::optional<PackTopic> TopicsPack::find(const std::string& key) {
  const auto topic = source_.get("SELECT seq, name FROM topics WHERE key = ? ORDER BY seq", {key});
  if (!topic) return std::nullopt;
  PackTopic out{info_.id, info_.name, source_.text(*topic, "name"), {}, info_.attribution};
  const json rows = source_.all(
      "SELECT book, chapter, verse_start, verse_end FROM topic_passages WHERE topic = ? "
      "ORDER BY rowid",
      {source_.integer(*topic, "seq")});
  for (const json& row : rows) {
    TopicPassage p;
    p.book = static_cast<int>(source_.integer(row, "book"));
    p.chapter = static_cast<int>(source_.integer(row, "chapter"));
    p.verseStart = static_cast<int>(source_.integer(row, "verse_start"));
    p.verseEnd = static_cast<int>(source_.integer(row, "verse_end"));
    // Rows with an unknown book or no valid chapter are dropped; the rest of the topic is still
    // returned.
    if (!text::isKnownBook(p.book) || p.chapter < 1) continue;
    text::PassageRef ref{p.book, p.chapter, {}, {}};
    // Verses 16 and 20 give a range, while a start of 0 leaves the reference at the whole chapter.
    // An end below the start, such as 16 and 0, counts as verse 16 alone in the reference;
    // p.verseEnd keeps the stored value.
    if (p.verseStart > 0) {
      ref.verseStart = p.verseStart;
      ref.verseEnd = std::max(p.verseStart, p.verseEnd);
    }
    p.ref = text::formatReference(ref);
    out.passages.push_back(std::move(p));
  }
  return out;
}

void to_json(json& j, const TopicPassage& p) {
  // The title is worked out from ref on each conversion and is not kept in the record.
  j = json{{"ref", p.ref},
           {"title", text::displayReference(p.ref)},
           {"book", p.book},
           {"chapter", p.chapter},
           {"verseStart", p.verseStart},
           {"verseEnd", p.verseEnd}};
}

void to_json(json& j, const PackTopic& t) {
  j = json{{"pack", t.pack},
           {"packName", t.packName},
           {"topic", t.topic},
           {"attribution", t.attribution},
           {"passages", t.passages}};
}

}  // namespace kalamo::data
