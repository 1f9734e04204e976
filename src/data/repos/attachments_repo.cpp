/*
 * Keeps the attachment records in the database and works out which of them live notes still link
 * to. Records are not erased: remove and purgeOrphans set deleted_at, the readers of live records
 * filter on it, and syncState reports those tombstones apart. Writes that other devices need to
 * learn of take a new number from db_.changes() for change_seq. The time comes from the clock
 * given to the constructor. The file bytes are not touched here.
 */
#include "data/repos/attachments_repo.h"

#include "data/attachment_limit.h"
#include "data/attachment_media.h"
#include "data/validation_error.h"
#include "text/books.h"
#include "text/spaces.h"

namespace kalamo::data {
namespace {

// The queries that feed fromRow select this list, so a column read there has to be named here too.
constexpr const char* kColumns =
    "id, kind, mime, name, size, duration_ms, sha256, created_at, updated_at";

// The link test as SQL over a note alias `n` and an id expression. instr() is an exact,
// case-sensitive substring test: LIKE would read "_" in an id as a wildcard and ignore case,
// counting links to other attachments.
std::string referencedBy(const std::string& idExpr) {
  // The closing parenthesis is part of the match, so id abc123 is not found in a link to abc1234.
  // idExpr is pasted into the SQL: pass a column or "?", and bind the id itself as a parameter.
  return "EXISTS (SELECT 1 FROM notes n WHERE n.deleted_at IS NULL AND "
         "instr(n.body, '(anexo:' || " +
         idExpr + " || ')') > 0)";
}

Attachment fromRow(const nlohmann::json& row) {
  Attachment a;
  a.id = row.at("id").get<std::string>();
  a.kind = row.at("kind").get<std::string>();
  a.mime = row.at("mime").get<std::string>();
  a.name = row.at("name").get<std::string>();
  a.size = row.at("size").get<std::int64_t>();
  // The one column where null is accepted; it becomes an empty optional. A null in another column
  // makes get throw.
  if (const auto& d = row.at("duration_ms"); !d.is_null()) a.durationMs = d.get<std::int64_t>();
  a.sha256 = row.at("sha256").get<std::string>();
  a.createdAt = row.at("created_at").get<std::int64_t>();
  a.updatedAt = row.at("updated_at").get<std::int64_t>();
  return a;
}

std::vector<Attachment> fromRows(const nlohmann::json& rows) {
  std::vector<Attachment> records;
  records.reserve(rows.size());
  for (const auto& row : rows) records.push_back(fromRow(row));
  return records;
}

}  // namespace

AttachmentsRepo::AttachmentsRepo(DatabaseClient& db, Clock clock, RandomBytes random)
    : db_(db), clock_(std::move(clock)), random_(std::move(random)) {}

std::optional<Attachment> AttachmentsRepo::get(const std::string& id) {
  // A malformed id gives none without a query.
  if (!isAttachmentId(id)) return std::nullopt;
  const auto row = db_.get(
      std::string("SELECT ") + kColumns + " FROM attachments WHERE id = ? AND deleted_at IS NULL",
      {id});
  if (!row) return std::nullopt;
  return fromRow(*row);
}

std::vector<Attachment> AttachmentsRepo::all() {
  return fromRows(db_.all(std::string("SELECT ") + kColumns +
                          " FROM attachments WHERE deleted_at IS NULL "
                          "ORDER BY created_at DESC, id"));
}

Attachment AttachmentsRepo::add(const AttachmentInput& input) {
  // The kind is derived from the MIME type and checked first, so an unsupported type is reported
  // before a bad size or id. A size of 0 and one of exactly kAttachmentMaxBytes both pass.
  const auto kind = attachmentKindForMime(input.mime);
  if (!kind) throw ValidationError("Só imagens e áudios podem ser anexados.");
  if (input.size < 0)
    throw ValidationError("Tamanho de arquivo inválido: " + std::to_string(input.size));
  if (input.size > kAttachmentMaxBytes)
    throw ValidationError(attachmentTooLargeMessage(input.size));
  // The id names the file on the sync server and in the blob store: only the id alphabet.
  if (input.id && !isAttachmentId(*input.id))
    throw ValidationError("Identificador de anexo inválido: " + *input.id);

  Attachment a;
  a.id = input.id ? *input.id : newAttachmentId(random_);
  a.kind = *kind;
  a.mime = input.mime;
  a.name = std::string(text::trimSpaces(input.name));
  if (a.name.empty()) a.name = *kind == "image" ? "Imagem" : "Áudio";
  a.size = input.size;
  a.durationMs = input.durationMs;
  a.sha256 = input.sha256;
  // One clock reading serves both fields, so a new record starts with equal times.
  a.createdAt = a.updatedAt = clock_();
  db_.transaction([&] {
    // Adding an id that exists replaces its row: a tombstone becomes live again, uploaded_at
    // returns to null so the bytes count as unconfirmed, and created_at starts anew.
    db_.run(
        "INSERT OR REPLACE INTO attachments (id, kind, mime, name, size, duration_ms, sha256, "
        "created_at, updated_at, deleted_at, uploaded_at, change_seq) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL, ?)",
        {a.id, a.kind, a.mime, a.name, a.size, a.durationMs, a.sha256, a.createdAt, a.updatedAt,
         db_.changes().next(a.updatedAt)});
  });
  return a;
}

bool AttachmentsRepo::remove(const std::string& id) {
  const auto now = clock_();
  return db_.transaction([&] {
    // The deleted_at test makes a second removal change no row and return false, and keeps the
    // time of the first one.
    return db_.run(
                  "UPDATE attachments SET deleted_at = ?, updated_at = ?, change_seq = ? "
                  "WHERE id = ? AND deleted_at IS NULL",
                  {now, now, db_.changes().next(now), id})
               .changes > 0;
  });
}

void AttachmentsRepo::markUploaded(const std::string& id, bool bump) {
  const auto now = clock_();
  // With bump the row also gets a new updated_at and change_seq, so it counts as changed; without
  // it only the upload mark is set. A bump also postpones purgeOrphans, which looks at updated_at.
  if (bump)
    db_.transaction([&] {
      db_.run("UPDATE attachments SET uploaded_at = ?, updated_at = ?, change_seq = ? WHERE id = ?",
              {now, now, db_.changes().next(now), id});
    });
  else
    db_.run("UPDATE attachments SET uploaded_at = ? WHERE id = ?", {now, id});
}

bool AttachmentsRepo::isReferenced(const std::string& id) {
  // Asks the notes alone, so a link counts even when no attachment record has this id.
  const auto row = db_.get("SELECT " + referencedBy("?") + " AS referenced", {id});
  return row && row->at("referenced").get<std::int64_t>() != 0;
}

AttachmentSyncState AttachmentsRepo::syncState() {
  AttachmentSyncState state;
  // Both flags are computed in SQL and arrive as 0 or 1, hence the comparison with 0.
  const auto rows = db_.all(std::string("SELECT ") + kColumns +
                            ", uploaded_at IS NOT NULL AS uploaded, " + referencedBy("a.id") +
                            " AS referenced FROM attachments a WHERE a.deleted_at IS NULL "
                            "ORDER BY a.created_at, a.id");
  for (const auto& row : rows)
    state.live.push_back({fromRow(row), row.at("uploaded").get<std::int64_t>() != 0,
                          row.at("referenced").get<std::int64_t>() != 0});
  for (const auto& row :
       db_.all("SELECT id FROM attachments WHERE deleted_at IS NOT NULL ORDER BY id"))
    state.deleted.push_back(row.at("id").get<std::string>());
  return state;
}

std::vector<Attachment> AttachmentsRepo::unconfirmed() {
  return fromRows(db_.all(std::string("SELECT ") + kColumns +
                          " FROM attachments WHERE deleted_at IS NULL AND uploaded_at IS NULL "
                          "ORDER BY id"));
}

std::vector<std::string> AttachmentsRepo::purgeOrphans(std::int64_t minAge) {
  // The search for orphans and their tombstones share one transaction, so the link test and the
  // writes belong together.
  return db_.transaction([&] {
    const auto now = clock_();
    // With now 10000 and minAge 3000 the cutoff is 7000: a record last touched at 6999 can go, one
    // at 7000 stays. Both created_at and updated_at must be older, which spares a file just added
    // whose note is not saved yet.
    const auto cutoff = now - minAge;
    std::vector<std::string> purged;
    const auto rows = db_.all(
        "SELECT a.id FROM attachments a WHERE a.deleted_at IS NULL AND a.created_at < ? "
        "AND a.updated_at < ? AND NOT " +
            referencedBy("a.id") + " ORDER BY a.created_at DESC, a.id",
        {cutoff, cutoff});
    for (const auto& row : rows) {
      const auto id = row.at("id").get<std::string>();
      // The purged records share one timestamp, but next() is called for each row.
      db_.run(
          "UPDATE attachments SET deleted_at = ?, updated_at = ?, change_seq = ? "
          "WHERE id = ? AND deleted_at IS NULL",
          {now, now, db_.changes().next(now), id});
      purged.push_back(id);
    }
    return purged;
  });
}

}  // namespace kalamo::data
