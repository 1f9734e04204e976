/*
 * Fills three tables of a lexicon pack: the words of the text, the entries for them and the
 * descriptions of morphology codes. The add methods are independent and may be called in any
 * order, since nothing checks a word's number or code against the other tables. finish must come
 * last, because it drops the prepared statements and commits.
 */
#include "pack/writer/lexicon_writer.h"

#include <stdexcept>

#include "text/nfc.h"

namespace kalamo::pack {

namespace {
PackDatabase createLexiconTables(std::filesystem::path target, const ResourceInfo& info) {
  PackDatabase db(std::move(target));
  writeResourceTable(db, "lexicon", info);
  db.exec(
      "CREATE TABLE words (book INTEGER NOT NULL, chapter INTEGER NOT NULL, "
      "verse INTEGER NOT NULL, position INTEGER NOT NULL, text TEXT NOT NULL, "
      "translit TEXT NOT NULL, gloss TEXT NOT NULL, strong TEXT NOT NULL, parts TEXT NOT NULL, "
      "morph TEXT NOT NULL)");
  db.exec(
      "CREATE TABLE lexicon (strong TEXT PRIMARY KEY NOT NULL, lemma TEXT NOT NULL, "
      "translit TEXT NOT NULL, pos TEXT NOT NULL, gloss TEXT NOT NULL, "
      "definition TEXT NOT NULL)");
  db.exec("CREATE TABLE morphology (code TEXT PRIMARY KEY NOT NULL, description TEXT NOT NULL)");
  return db;
}
}  // namespace

// Relies on db_ being declared first: each statement is compiled against tables that must already
// exist.
LexiconWriter::LexiconWriter(std::filesystem::path target, const ResourceInfo& info)
    : db_(createLexiconTables(std::move(target), info)),
      insertWord_(
          db_.prepare("INSERT INTO words VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")),
      insertEntry_(db_.prepare("INSERT INTO lexicon VALUES (?1, ?2, ?3, ?4, ?5, ?6)")),
      insertMorph_(db_.prepare("INSERT OR IGNORE INTO morphology VALUES (?1, ?2)")) {}

void LexiconWriter::addWord(const LexiconWord& w) {
  // All four coordinates count from 1, so a field left at its default 0 is caught here.
  if (w.book < 1 || w.chapter < 1 || w.verse < 1 || w.position < 1)
    throw std::invalid_argument("Palavra fora do texto: " + std::to_string(w.book) + " " +
                                std::to_string(w.chapter) + ":" + std::to_string(w.verse) + "." +
                                std::to_string(w.position));
  insertWord_->run(w.book, w.chapter, w.verse, w.position, text::toNfc(w.text), w.translit, w.gloss,
                   w.strong, w.parts, w.morph);
}

void LexiconWriter::addEntry(const LexiconEntry& e) {
  // The set compares exact strings, so H1254 and H1254a are separate entries while a second H1254
  // throws before any row is written.
  if (!entries_.insert(e.strong).second)
    throw std::invalid_argument("Entrada repetida no léxico: " + e.strong);
  insertEntry_->run(e.strong, text::toNfc(e.lemma), e.translit, e.pos, e.gloss, e.definition);
}

// The code is the primary key and the insert is OR IGNORE, so a repeated code keeps its first
// description without an error.
void LexiconWriter::addMorphology(const std::string& code, const std::string& description) {
  insertMorph_->run(code, description);
}

void LexiconWriter::finish() {
  // With position last, a verse's words can be read in order straight from the index.
  db_.exec("CREATE INDEX words_verse ON words (book, chapter, verse, position)");
  db_.exec("CREATE INDEX words_strong ON words (strong, book, chapter, verse)");
  // Statements must go before commit closes the connection they belong to.
  insertWord_.reset();
  insertEntry_.reset();
  insertMorph_.reset();
  db_.commit();
}

}  // namespace kalamo::pack
