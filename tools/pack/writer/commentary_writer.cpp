/*
 * Turns commentary entries into rows of a pack and an index over them. The constructor creates the
 * tables and prepares the inserts, addEntry writes each entry to both tables under one id, and
 * finish builds the indexes and commits. Until then nothing reaches the target.
 */
#include "pack/writer/commentary_writer.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "pack/writer/index_text.h"
#include "text/books.h"

namespace kalamo::pack {

namespace {
PackDatabase createEntryTables(std::filesystem::path target, const ResourceInfo& info) {
  PackDatabase db(std::move(target));
  writeResourceTable(db, "commentary", info);
  db.exec(
      "CREATE TABLE entries (id INTEGER PRIMARY KEY, book INTEGER NOT NULL, "
      "chapter INTEGER NOT NULL, verse_start INTEGER NOT NULL, verse_end INTEGER NOT NULL, "
      "title TEXT NOT NULL, body TEXT NOT NULL)");
  db.exec(createFtsSql("entries_fts", "title, body"));
  return db;
}
}  // namespace

// Members initialise in declaration order, so the tables exist before SQLite compiles the inserts
// that name them.
CommentaryWriter::CommentaryWriter(std::filesystem::path target, const ResourceInfo& info)
    : db_(createEntryTables(std::move(target), info)),
      insertEntry_(db_.prepare("INSERT INTO entries VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")),
      insertIndex_(
          db_.prepare("INSERT INTO entries_fts (rowid, title, body) VALUES (?1, ?2, ?3)")) {}

void CommentaryWriter::addEntry(const CommentaryEntry& e) {
  if (!text::isKnownBook(e.book)) throw std::invalid_argument("Livro fora do catálogo");
  // Zero passes because it stands for a whole chapter or book; verses 5 to 4 are refused.
  if (e.chapter < 0 || e.verseStart < 0 || e.verseEnd < e.verseStart)
    throw std::invalid_argument("Lugar inválido no comentário");
  // Taken after the checks, so a refused entry leaves no gap in the ids.
  const std::int64_t id = nextId_++;
  insertEntry_->run(id, e.book, e.chapter, e.verseStart, e.verseEnd, e.title,
                    blocksJson(e.blocks).dump());
  insertIndex_->run(id, indexText(e.title), indexText(blocksText(e.blocks)));
}

void CommentaryWriter::finish() {
  if (entryCount() == 0) throw std::runtime_error("nenhuma entrada de comentário");
  db_.exec("CREATE INDEX entries_place ON entries (book, chapter, verse_start)");
  db_.exec("INSERT INTO entries_fts (entries_fts) VALUES ('optimize')");
  // SQLite cannot fully close a connection with live statements, and commit closes it.
  insertEntry_.reset();
  insertIndex_.reset();
  db_.commit();
}

}  // namespace kalamo::pack
