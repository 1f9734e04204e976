/*
 * Writes topics and the passages they cite. addTopic stores a topic's blocks as JSON, then walks
 * the same blocks for links and writes those as passage rows tied to the topic by its seq. finish
 * adds the indexes and commits, so it comes after the last topic.
 */
#include "pack/writer/topics_writer.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <tuple>

#include "text/note_links.h"

namespace kalamo::pack {

namespace {
PackDatabase createTopicTables(std::filesystem::path target, const ResourceInfo& info) {
  PackDatabase db(std::move(target));
  writeResourceTable(db, "topics", info);
  db.exec(
      "CREATE TABLE topics (seq INTEGER PRIMARY KEY, key TEXT NOT NULL, name TEXT NOT NULL, "
      "body TEXT NOT NULL)");
  db.exec(
      "CREATE TABLE topic_passages (topic INTEGER NOT NULL, book INTEGER NOT NULL, "
      "chapter INTEGER NOT NULL, verse_start INTEGER NOT NULL, verse_end INTEGER NOT NULL)");
  return db;
}
}  // namespace

TopicsWriter::TopicsWriter(std::filesystem::path target, const ResourceInfo& info)
    : db_(createTopicTables(std::move(target), info)),
      insertTopic_(db_.prepare("INSERT INTO topics VALUES (?1, ?2, ?3, ?4)")),
      insertPassage_(db_.prepare("INSERT INTO topic_passages VALUES (?1, ?2, ?3, ?4, ?5)")) {}

void TopicsWriter::addTopic(const TopicEntry& topic) {
  // Only an empty key is refused: the key column is not unique, so two names with the same key
  // make two topics.
  const std::string key = text::topicKey(topic.name);
  if (key.empty()) throw std::invalid_argument("Tópico sem nome");
  const std::int64_t seq = nextSeq_++;
  insertTopic_->run(seq, key, topic.name, blocksJson(topic.blocks).dump());
  // Local to the call, so repeats are dropped within one topic while different topics may cite the
  // same passage.
  std::set<std::tuple<int, int, int, int>> seen;
  for (const MarkupBlock& b : topic.blocks)
    for (const MarkupSpan& s : b.spans)
      if (s.link &&
          seen.emplace(s.link->book, s.link->chapter, s.link->verseStart, s.link->verseEnd).second)
        insertPassage_->run(seq, s.link->book, s.link->chapter, s.link->verseStart,
                            s.link->verseEnd);
}

void TopicsWriter::finish() {
  if (topicCount() == 0) throw std::runtime_error("nenhum tópico");
  db_.exec("CREATE INDEX topics_key ON topics (key)");
  db_.exec("CREATE INDEX topic_passages_topic ON topic_passages (topic)");
  // Releases the statements while the connection is still open, ahead of the close inside commit.
  insertTopic_.reset();
  insertPassage_.reset();
  db_.commit();
}

}  // namespace kalamo::pack
