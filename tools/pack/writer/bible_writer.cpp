/*
 * Collects the verses of a translation in memory and writes them as one SQLite pack when finish()
 * is called. addVerse keys rows by their standard coordinates and merges verses that fall on the
 * same ones; finish() then sorts the rows, numbers them, fills the verse table and its full-text
 * index together, and derives the alignment summary from the same pass. Cross references are held
 * until then too, or can be put into an existing pack with writeCrossReferences, which shares the
 * table-building code. In both paths commit() is the last step, after all the tables and indexes
 * are written.
 */
#include "pack/writer/bible_writer.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "pack/writer/index_text.h"
#include "pack/writer/pack_database.h"
#include "text/books.h"

namespace kalamo::pack {

namespace {

bool isCatalogueBook(int book) { return text::isKnownBook(book); }

// Both numberings must start at 1. The message shows the lower of the two numbers, which is sure
// to be a bad one: refChapter 3 with chapter 0 reports 0.
void checkVerse(const VerseRecord& v) {
  if (!isCatalogueBook(v.book))
    throw std::invalid_argument("Livro inválido: " + std::to_string(v.book));
  if (v.refChapter < 1 || v.chapter < 1)
    throw std::invalid_argument("Capítulo inválido: " +
                                std::to_string(std::min(v.refChapter, v.chapter)));
  if (v.refVerse < 1 || v.verse < 1)
    throw std::invalid_argument("Versículo inválido: " +
                                std::to_string(std::min(v.refVerse, v.verse)));
}

// Used for a new pack and for an existing one, hence the DROP first: with it a second run replaces
// the old references instead of failing on CREATE TABLE. The references are checked here, not when
// they are added, so a bad one surfaces only during the write, before commit().
void createCrossReferenceTable(PackDatabase& db, const std::vector<CrossReference>& refs) {
  db.exec("DROP TABLE IF EXISTS xrefs");
  db.exec(
      "CREATE TABLE xrefs (from_book INTEGER NOT NULL, from_chapter INTEGER NOT NULL, "
      "from_verse INTEGER NOT NULL, to_book INTEGER NOT NULL, to_chapter INTEGER NOT NULL, "
      "to_verse INTEGER NOT NULL, to_verse_end INTEGER NOT NULL, votes INTEGER NOT NULL)");
  auto insert = db.prepare("INSERT INTO xrefs VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  for (const auto& r : refs) {
    if (!isCatalogueBook(r.fromBook) || !isCatalogueBook(r.toBook))
      throw std::invalid_argument(
          "Livro inválido: " + std::to_string(isCatalogueBook(r.fromBook) ? r.toBook : r.fromBook));
    if (r.toVerseEnd < r.toVerse)
      throw std::invalid_argument("Fim do intervalo (" + std::to_string(r.toVerseEnd) +
                                  ") menor que o início (" + std::to_string(r.toVerse) + ")");
    insert.run(r.fromBook, r.fromChapter, r.fromVerse, r.toBook, r.toChapter, r.toVerse,
               r.toVerseEnd, r.votes);
  }
  // With votes last and descending, the references of one verse can be read from the index with
  // the highest votes first.
  db.exec("CREATE INDEX xrefs_from ON xrefs (from_book, from_chapter, from_verse, votes DESC)");
}

using ChapterSets = std::map<int, std::set<int>>;

// Both maps go from book to standard chapters, and misaligned holds a subset of chapters. A book
// with 50 chapters of which 2 are misaligned gets the row (book, remapped, 50, 2) and two rows in
// misaligned_chapters; a book without any gets aligned and 0.
void writeAlignment(PackDatabase& db, const ChapterSets& chapters, const ChapterSets& misaligned) {
  db.exec(
      "CREATE TABLE alignment (book INTEGER PRIMARY KEY, status TEXT NOT NULL, "
      "chapters INTEGER NOT NULL, mismatched_chapters INTEGER NOT NULL)");
  db.exec(
      "CREATE TABLE misaligned_chapters (book INTEGER NOT NULL, chapter INTEGER NOT NULL, "
      "PRIMARY KEY (book, chapter))");
  auto insertAlignment = db.prepare("INSERT INTO alignment VALUES (?1, ?2, ?3, ?4)");
  auto insertMisaligned = db.prepare("INSERT INTO misaligned_chapters VALUES (?1, ?2)");
  // An empty set that outlives the loop, so that off can refer to it or to the map's own set
  // without a copy.
  static const std::set<int> none;
  for (const auto& [book, refChapters] : chapters) {
    const auto it = misaligned.find(book);
    const std::set<int>& off = it == misaligned.end() ? none : it->second;
    insertAlignment.run(book, off.empty() ? kAlignedStatus : kRemappedStatus,
                        static_cast<std::int64_t>(refChapters.size()),
                        static_cast<std::int64_t>(off.size()));
    for (int chapter : off) insertMisaligned.run(book, chapter);
  }
}

}  // namespace

// Rejects unusable metadata at once, before any verse is collected; the file itself isn't opened
// until finish().
BibleWriter::BibleWriter(std::filesystem::path target, TranslationInfo info)
    : target_(std::move(target)), info_(std::move(info)) {
  if (info_.id.empty()) throw std::invalid_argument("Tradução sem identificador");
  if (info_.direction != "ltr" && info_.direction != "rtl")
    throw std::invalid_argument("Direção de texto inválida: " + info_.direction);
}

BibleWriter::~BibleWriter() = default;

// A joined verse gives its text to the existing row and loses its own numbers. If 3:1 "a" and 3:2
// "b" both stand at standard 3:1, the row reads "a b" and stays numbered 3:1. With an empty text
// on either side no space is added, but the row still counts as joined.
void BibleWriter::addVerse(const VerseRecord& verse, bool join) {
  checkVerse(verse);
  const auto key = std::make_tuple(verse.book, verse.refChapter, verse.refVerse);
  if (join) {
    if (auto it = byReference_.find(key); it != byReference_.end()) {
      Row& row = rows_[it->second];
      if (!verse.text.empty()) {
        if (!row.verse.text.empty()) row.verse.text += ' ';
        row.verse.text += verse.text;
      }
      row.joined = true;
      return;
    }
  }
  // emplace doesn't replace an existing key. After a second row is added with join false, the key
  // still leads to the first one, and a later joined verse goes there.
  byReference_.emplace(key, rows_.size());
  rows_.push_back(Row{verse, false, rows_.size()});
}

void BibleWriter::addCrossReference(const CrossReference& ref) { xrefs_.push_back(ref); }

void BibleWriter::finish() {
  // Checked before the database is opened, so an empty translation creates no pack.
  if (rows_.empty()) throw std::runtime_error("Nenhum versículo para gravar em " + info_.id);
  std::vector<const Row*> ordered;
  ordered.reserve(rows_.size());
  for (const Row& r : rows_) ordered.push_back(&r);
  // Sorts pointers, leaving rows_ and the indexes in byReference_ untouched. The order of adding
  // breaks ties between rows at the same standard coordinates, which makes the ids repeatable
  // although std::sort isn't stable.
  std::sort(ordered.begin(), ordered.end(), [](const Row* a, const Row* b) {
    return std::tie(a->verse.book, a->verse.refChapter, a->verse.refVerse, a->order) <
           std::tie(b->verse.book, b->verse.refChapter, b->verse.refVerse, b->order);
  });

  PackDatabase db(target_);
  db.exec(
      "CREATE TABLE translations (id TEXT PRIMARY KEY NOT NULL, lang TEXT NOT NULL, "
      "direction TEXT NOT NULL, name TEXT NOT NULL, abbreviation TEXT NOT NULL, "
      "license TEXT NOT NULL, attribution TEXT NOT NULL, source_url TEXT NOT NULL, "
      "version_date TEXT NOT NULL)");
  db.prepare("INSERT INTO translations VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
      .run(info_.id, info_.lang, info_.direction, info_.name, info_.abbreviation,
           info_.source.license, info_.source.attribution, info_.source.sourceUrl,
           info_.versionDate);

  db.exec(
      "CREATE TABLE verses (id INTEGER PRIMARY KEY, translation_id TEXT NOT NULL, "
      "book INTEGER NOT NULL, ref_chapter INTEGER NOT NULL, ref_verse INTEGER NOT NULL, "
      "chapter INTEGER NOT NULL, verse INTEGER NOT NULL, text TEXT NOT NULL)");
  db.exec(createFtsSql("verses_fts", "text"));
  // Per book: reference chapters, and those whose native numbering differs from the standard.
  ChapterSets chapters;
  ChapterSets misaligned;
  {
    // The block ends the life of both insert statements before the steps that follow, so neither
    // is still open at commit().
    auto insertVerse = db.prepare("INSERT INTO verses VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    auto insertIndex = db.prepare("INSERT INTO verses_fts (rowid, text) VALUES (?1, ?2)");
    std::int64_t id = 0;
    for (const Row* row : ordered) {
      const VerseRecord& v = row->verse;
      // Ids run from 1 in standard order, and the same id is the rowid in verses_fts, which ties a
      // search hit to its verse. The two inserts must stay paired.
      ++id;
      insertVerse.run(id, info_.id, v.book, v.refChapter, v.refVerse, v.chapter, v.verse, v.text);
      insertIndex.run(id, indexText(v.text));
      chapters[v.book].insert(v.refChapter);
      // The chapter marked is the standard one: native 9:1 standing at 8:23 marks chapter 8. A
      // joined row counts even if its numbers agree, since the verse merged into it had others or
      // shared its place.
      if (row->joined || v.chapter != v.refChapter || v.verse != v.refVerse)
        misaligned[v.book].insert(v.refChapter);
    }
  }
  db.exec("CREATE INDEX verses_ref ON verses (book, ref_chapter, ref_verse)");
  // This is an FTS5 command, not a row: it merges the index into one segment, so it belongs after
  // the last insert.
  db.exec("INSERT INTO verses_fts (verses_fts) VALUES ('optimize')");
  writeAlignment(db, chapters, misaligned);
  if (!xrefs_.empty()) createCrossReferenceTable(db, xrefs_);
  db.commit();
}

// Unlike finish(), this creates the table even for an empty list, so passing one clears the
// references of the pack.
void writeCrossReferences(const std::filesystem::path& pack,
                          const std::vector<CrossReference>& refs) {
  PackDatabase db = PackDatabase::amend(pack);
  createCrossReferenceTable(db, refs);
  db.commit();
}

}  // namespace kalamo::pack
