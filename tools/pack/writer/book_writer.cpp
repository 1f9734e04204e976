/*
 * Writes sections straight into a SQLite book pack as they are added, keeping only the running seq
 * in memory. The constructor creates the tables and prepares the two inserts, addSection feeds
 * both the section table and the full-text index, and finish() optimises the index and commits. No
 * section can be added after finish(), because it discards the statements.
 */
#include "pack/writer/book_writer.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "pack/writer/index_text.h"
#include "text/utf16.h"

namespace kalamo::pack {

namespace {
// Runs while db_ is being initialised, since the inserts prepared next need the tables to exist.
// That also requires db_ to stay declared before the statements.
PackDatabase createSectionTables(std::filesystem::path target, const ResourceInfo& info) {
  PackDatabase db(std::move(target));
  writeResourceTable(db, "book", info);
  db.exec(
      "CREATE TABLE sections (seq INTEGER PRIMARY KEY, title TEXT NOT NULL, "
      "depth INTEGER NOT NULL, chars INTEGER NOT NULL, body TEXT NOT NULL)");
  db.exec(createFtsSql("sections_fts", "title, body"));
  return db;
}
}  // namespace

BookWriter::BookWriter(std::filesystem::path target, const ResourceInfo& info)
    : db_(createSectionTables(std::move(target), info)),
      insertSection_(db_.prepare("INSERT INTO sections VALUES (?1, ?2, ?3, ?4, ?5)")),
      insertIndex_(
          db_.prepare("INSERT INTO sections_fts (rowid, title, body) VALUES (?1, ?2, ?3)")) {}

// Blocks are joined with a newline for the index, so words at their edges don't run together, but
// chars leaves the newlines out: "ab" and "cde" count 5, not 6. The JSON body keeps the kinds and
// the original text.
void BookWriter::addSection(const Section& section) {
  if (section.depth < 0) throw std::invalid_argument("Profundidade inválida na seção");
  nlohmann::json body = nlohmann::json::array();
  std::string text;
  std::int64_t chars = 0;
  for (const Block& b : section.blocks) {
    body.push_back({{"k", b.kind}, {"t", b.text}});
    chars += static_cast<std::int64_t>(text::utf16Length(b.text));
    if (!text.empty()) text += '\n';
    text += b.text;
  }
  const std::int64_t seq = nextSeq_++;
  insertSection_->run(seq, section.title, section.depth, chars, body.dump());
  insertIndex_->run(seq, indexText(section.title), indexText(text));
}

void BookWriter::finish() {
  db_.exec("INSERT INTO sections_fts (sections_fts) VALUES ('optimize')");
  // The statements are released before commit(), so none is open on the database by then.
  insertSection_.reset();
  insertIndex_.reset();
  db_.commit();
}

}  // namespace kalamo::pack
