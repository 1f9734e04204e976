/*
 * Writes hymns one at a time into a SQLite pack, with the complete stanzas as JSON for display and
 * the sung lines as plain text for searching. The constructor creates the tables before it
 * prepares the inserts, addHymn fills both tables under one seq, and finish() builds the number
 * index, optimises the text index and commits. It also discards the inserts, so no hymn can
 * follow.
 */
#include "pack/writer/hymnal_writer.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "pack/writer/index_text.h"

namespace kalamo::pack {

namespace {
PackDatabase createHymnTables(std::filesystem::path target, const ResourceInfo& info) {
  PackDatabase db(std::move(target));
  writeResourceTable(db, "hymnal", info);
  db.exec(
      "CREATE TABLE hymns (seq INTEGER PRIMARY KEY, number INTEGER NOT NULL, "
      "title TEXT NOT NULL, first_line TEXT NOT NULL, subtitle TEXT NOT NULL, "
      "author TEXT NOT NULL, stanzas TEXT NOT NULL)");
  db.exec(createFtsSql("hymns_fts", "title, lyrics"));
  return db;
}
}  // namespace

HymnalWriter::HymnalWriter(std::filesystem::path target, const ResourceInfo& info)
    : db_(createHymnTables(std::move(target), info)),
      insertHymn_(db_.prepare("INSERT INTO hymns VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")),
      insertIndex_(
          db_.prepare("INSERT INTO hymns_fts (rowid, title, lyrics) VALUES (?1, ?2, ?3)")) {}

void HymnalWriter::addHymn(const Hymn& hymn) {
  if (hymn.title.empty()) throw std::invalid_argument("Hino sem título");
  nlohmann::json stanzas = nlohmann::json::array();
  std::string lyrics;
  std::string firstSung;
  for (const Stanza& s : hymn.stanzas) {
    nlohmann::json stanza = {{"kind", s.kind}, {"lines", s.lines}};
    // The key is left out, not set to null, when the stanza has no number.
    if (s.number) stanza["number"] = *s.number;
    stanzas.push_back(std::move(stanza));
    // A label is already in the JSON by now; skipping it keeps it out of the searchable lyrics and
    // from becoming the first line.
    if (s.kind == "label") continue;
    for (const std::string& line : s.lines) {
      // Takes the first line that isn't empty: a label "Refrain", then a verse "Come" and "Sing",
      // gives "Come" and the lyrics "Come\nSing".
      if (firstSung.empty()) firstSung = line;
      if (!lyrics.empty()) lyrics += '\n';
      lyrics += line;
    }
  }
  // The seq, not the printed number, is the key, so two hymns may carry the same number.
  const std::int64_t seq = nextSeq_++;
  insertHymn_->run(seq, hymn.number, hymn.title,
                   hymn.firstLine.empty() ? firstSung : hymn.firstLine, hymn.subtitle, hymn.author,
                   stanzas.dump());
  insertIndex_->run(seq, indexText(hymn.title), indexText(lyrics));
}

void HymnalWriter::finish() {
  db_.exec("CREATE INDEX hymns_number ON hymns (number)");
  db_.exec("INSERT INTO hymns_fts (hymns_fts) VALUES ('optimize')");
  insertHymn_.reset();
  insertIndex_.reset();
  db_.commit();
}

}  // namespace kalamo::pack
