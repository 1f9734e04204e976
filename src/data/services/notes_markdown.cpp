/*
 * Writes the live notes to a folder of Markdown files, with a subfolder per book and one shared by
 * attachments, and reads such a folder back. Export walks the notes in passage order, copies each
 * linked attachment once, points the links at the copies and finishes with an index per book.
 * Import turns each file into a candidate note with pending attachments, which are stored only if
 * the note is taken, and hands all candidates to one sync merge. A file that cannot be used adds a
 * problem to the report and the rest go on. Export records how far it got, and import gives that
 * mark to the merge.
 */
#include "data/services/notes_markdown.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "data/attachment_id.h"
#include "data/attachment_limit.h"
#include "data/attachment_media.h"
#include "data/attachments/attach_file.h"
#include "data/attachments/sha256_hex.h"
#include "data/ids.h"
#include "data/markdown/file_names.h"
#include "data/markdown/front_matter.h"
#include "data/markdown/note_markdown.h"
#include "data/repos/note.h"
#include "data/repos/notes_repo.h"
#include "data/sync/sync_file.h"
#include "data/sync/sync_repo.h"
#include "text/books.h"
#include "text/note_links.h"
#include "text/reference.h"
#include "text/reference_scan.h"
#include "text/utf16.h"

namespace kalamo::data {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::uint64_t kLargestNoteFile = 1024 * 1024;
constexpr const char* kAttachmentFolder = "anexos";
// Must stay equal to the name and extension reserved in exportNotesMarkdown, or a note's file
// could take the index's place.
constexpr const char* kIndexFile = "Índice.md";

std::string inQuotes(std::string_view text) { return "“" + std::string(text) + "”"; }

std::string plural(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string bookFolder(std::int64_t book) {
  // Padded to two digits so that folders sorted by name follow the book order: 6 gives "06", 45
  // stays "45".
  const std::string number = (book < 10 ? "0" : "") + std::to_string(book);
  return safeFileName(number + " " + std::string(text::bookInfo(book).name("pt")), number);
}

bool isLive(const SyncNote& n) { return !n.stamp.deletedAt; }

std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(a, b - a + 1));
}

std::string stemOf(std::string_view path) {
  std::string_view name =
      path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  // Only the last extension goes: "Romanos 8.1.md" gives "Romanos 8.1".
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string fileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isMarkdownFile(std::string_view path) {
  // Nine bytes are enough, the length of ".markdown", the longer of the two endings.
  std::string lower(path.substr(path.size() > 9 ? path.size() - 9 : 0));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.ends_with(".md") || lower.ends_with(".markdown");
}

// An extension for a file name that has none, from its media type.
std::string extensionFor(const std::string& name, const std::string& mime) {
  if (mimeForFileName(name)) return "";
  static const std::map<std::string, std::string> known = {
      {"image/jpeg", ".jpg"}, {"image/png", ".png"}, {"image/webp", ".webp"},
      {"image/gif", ".gif"},  {"audio/mp4", ".m4a"}, {"audio/mpeg", ".mp3"},
      {"audio/ogg", ".ogg"},  {"audio/wav", ".wav"}, {"audio/webm", ".webm"}};
  const auto it = known.find(mime);
  // A type outside the table adds nothing, and the file is written under its bare name.
  return it == known.end() ? "" : it->second;
}

// The passage a note is on; none when the text names no verse location.
struct Passage {
  std::int64_t book = 0, chapter = 0, verseStart = 0, verseEnd = 0;
};

std::optional<Passage> passageOf(const text::PassageRef& ref) {
  // Missing parts fall to the first, and a missing end verse to the start: a bare book gives
  // 1:1-1, chapter 8 alone gives 8:1-1, and 8:3 gives 8:3-3.
  return Passage{ref.book, ref.chapter.value_or(1), ref.verseStart.value_or(1),
                 ref.verseEnd.value_or(ref.verseStart.value_or(1))};
}

std::optional<Passage> firstPassageIn(std::string_view text) {
  const auto found = text::findReferencesInText(text);
  if (found.empty()) return std::nullopt;
  return passageOf(found.front().ref);
}

std::optional<std::pair<std::int64_t, std::int64_t>> versesOf(std::string_view text) {
  const std::size_t dash = text.find('-');
  const auto number = [](std::string_view s) -> std::optional<std::int64_t> {
    const std::string t = trimmed(s);
    // At most four digits, which also keeps stoll from overflowing.
    if (t.empty() || t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    return std::stoll(t);
  };
  // Without a dash substr takes the whole text and the end repeats the start: "5" gives 5 and 5,
  // "3-7" gives 3 and 7. "-5" and "1-2-3" give none, because each side must be a plain number. The
  // order of the two is not looked at here.
  const auto a = number(text.substr(0, dash));
  const auto b = dash == std::string_view::npos ? a : number(text.substr(dash + 1));
  if (!a || !b) return std::nullopt;
  return std::pair(*a, *b);
}

bool sameContent(const SyncNote& a, const SyncNote& b) {
  // Id and time stamps are left out, so copies that differ only in those count as equal.
  return a.book == b.book && a.chapter == b.chapter && a.verseStart == b.verseStart &&
         a.verseEnd == b.verseEnd && a.body == b.body && a.kind == b.kind &&
         a.eventDate == b.eventDate && a.source == b.source;
}

std::string passageKey(const SyncNote& n) {
  // The body comes last, after a line break that the numbers cannot contain, so two different
  // notes' places and texts never run together into one key.
  return std::to_string(n.book) + ":" + std::to_string(n.chapter) + ":" +
         std::to_string(n.verseStart) + "-" + std::to_string(n.verseEnd) + "\n" + n.body;
}

// The record passes the sync file's own checks (the ones every device applies).
template <class Record>
std::optional<std::string> syncCheck(const Record& r) {
  // Writes the record as a sync file of its own and parses it back. The result is the parser's
  // message, or none when the record passes; exceptions other than SyncFileError go on to the
  // caller.
  SyncFile one;
  if constexpr (std::is_same_v<Record, SyncNote>) {
    one.notes.push_back(r);
  } else {
    one.attachments.push_back(r);
  }
  try {
    parseSyncFile(syncFileJson(one));
    return std::nullopt;
  } catch (const SyncFileError& e) {
    return std::string(e.what());
  }
}

// ---- Import

class Importer {
 public:
  // The clock is read once, so everything stamped "now" in one import carries the same time.
  Importer(StudyData& data, BlobStore& blobs, const FolderReader& in, const Clock& clock)
      : data_(data), blobs_(blobs), in_(in), now_(clock()) {
    // Deleted notes go into localNotes_ too, so a file bearing a deleted note's id is still
    // compared with its stamp. Only live ones count as content already here.
    const SyncFile local = data.sync->exportAll();
    for (const SyncNote& n : local.notes) {
      if (isLive(n)) liveContent_.insert(passageKey(n));
      localNotes_.emplace(n.id, n);
    }
    for (const SyncAttachment& a : local.attachments)
      if (!a.stamp.deletedAt) {
        // emplace keeps the first id when several attachments share the same bytes.
        shaToId_.emplace(a.sha256, a.id);
        idToSha_.emplace(a.id, a.sha256);
      }
  }

  // Meant for one call per Importer, since it moves the collected notes, attachments and problems
  // out of the members.
  MarkdownImport run() {
    MarkdownImport out;
    problems_ = in_.problems();
    for (const FolderFile& file : in_.files()) {
      if (!isMarkdownFile(file.path)) continue;
      // Counts every Markdown file met, including index files and those left out.
      ++out.files;
      readNote(file);
    }
    SyncFile incoming;
    incoming.attachments = std::move(attachments_);
    for (auto& [id, c] : candidates_) incoming.notes.push_back(std::move(c.note));
    // As with a sync file: what this device wrote into the last export the folder's editors have
    // seen; a later local edit that a file replaces is a conflict.
    MergeOptions options;
    options.confirmedUpTo = data_.sync->fileExportedUpTo();
    out.merge = data_.sync->merge(incoming, options);
    // Files without an id whose content was already here never reached the merge, so they are
    // added to its count of kept notes before the message is made.
    out.merge.notes.kept += alreadyHere_;
    out.problems = std::move(problems_);
    out.message = summarizeMerge(out.merge);
    return out;
  }

 private:
  struct Candidate {
    SyncNote note;
    std::string path;
  };

  void skip(const FolderFile& file, const std::string& why) {
    problems_.push_back(inQuotes(file.path) + ": " + why + "; o arquivo ficou de fora.");
  }

  void readNote(const FolderFile& file) {
    // Drops what the previous file left behind when it was refused or passed over after its links
    // had been read.
    pending_.clear();
    // Judged by the listed size, before any of the file is read into memory.
    if (file.size > kLargestNoteFile) {
      skip(file, "tem " + megabytesText(static_cast<std::int64_t>(file.size)) +
                     " MB, e uma nota pode ter até 1 MB");
      return;
    }
    std::string bytes;
    try {
      bytes = in_.read(file);
    } catch (const std::exception& e) {
      skip(file, e.what());
      return;
    }
    if (!text::isWellFormedUtf8(bytes)) {
      skip(file, "não está em UTF-8 (salve-o como UTF-8 e importe de novo)");
      return;
    }
    MarkdownParts parts;
    NoteFileFields fields;
    try {
      parts = splitFrontMatter(bytes);
      // Without front matter every field stays unset: the file is then a plain note, gets a new id
      // and takes its passage from its name or text.
      if (parts.frontMatter) fields = noteFileFields(*parts.frontMatter);
    } catch (const FrontMatterError& e) {
      skip(file, e.what());
      return;
    }
    // An index written by export is passed over without a problem being reported.
    if (fields.kind == kIndexKind) return;

    SyncNote note;
    note.kind = fields.kind.value_or(kNoteKind);
    if (!isNoteKind(note.kind)) {
      skip(file, "o tipo " + inQuotes(note.kind) +
                     " não existe (use note, sermon_heard ou "
                     "sermon_preached)");
      return;
    }
    std::optional<Passage> passage;
    // A `ref` wins over book and chapter, and one that cannot be understood refuses the file
    // instead of falling back to them.
    if (fields.ref) {
      if (const auto ref = text::parseReference(*fields.ref)) passage = passageOf(*ref);
      if (!passage) {
        skip(file, "a passagem " + inQuotes(*fields.ref) + " não foi entendida");
        return;
      }
    } else if (fields.book && fields.chapter) {
      // Book and chapter without verses mean verse 1.
      const auto verses = versesOf(fields.verses.value_or("1"));
      if (!verses) {
        skip(file,
             "os versículos " + inQuotes(fields.verses.value_or("")) + " não foram entendidos");
        return;
      }
      passage = Passage{*fields.book, *fields.chapter, verses->first, verses->second};
    } else {
      // The file name is tried before the text. Of the text only the first line that is not blank
      // counts, since the body is trimmed first.
      passage = firstPassageIn(stemOf(file.path));
      if (!passage) {
        const std::string body = trimmed(parts.body);
        passage = firstPassageIn(std::string_view(body).substr(0, body.find('\n')));
      }
      if (!passage) {
        skip(file,
             "nem o nome nem a primeira linha citam uma passagem (toda nota do Kalamo fica "
             "num versículo; escreva, por exemplo, Romanos 8:1 no título)");
        return;
      }
    }
    note.book = passage->book;
    note.chapter = passage->chapter;
    note.verseStart = passage->verseStart;
    note.verseEnd = passage->verseEnd;
    try {
      text::validateVerseLocation(note.book, note.chapter, note.verseStart, note.verseEnd);
    } catch (const std::exception& e) {
      skip(file, e.what());
      return;
    }
    if (isSermonKind(note.kind)) {
      if (!fields.date || !text::isValidIsoDate(*fields.date)) {
        skip(file, "informe a data do sermão (date: AAAA-MM-DD)");
        return;
      }
      note.eventDate = fields.date;
      // The place leads for a sermon preached and the preacher for one heard. With place "Igreja"
      // and preacher "Pastor" the source is "Igreja, Pastor" or "Pastor, Igreja"; when one is
      // blank, the other stands without a comma.
      const auto& first = note.kind == kSermonPreached ? fields.place : fields.preacher;
      const auto& second = note.kind == kSermonPreached ? fields.preacher : fields.place;
      std::string source = trimmed(first.value_or(""));
      const std::string other = trimmed(second.value_or(""));
      if (!other.empty()) source += (source.empty() ? "" : ", ") + other;
      if (!source.empty()) note.source = source;
    }
    // Must come before the checks below. The length limit applies to the body as it will be
    // stored, and passageKey can match a local note only once the links read "anexo:{id}" as they
    // do there. Nothing is stored yet, but problems with links are reported even if the file is
    // refused later.
    note.body = attachLinks(file, parts.body, fields);
    if (note.kind == kNoteKind && trimmed(note.body).empty()) {
      skip(file, "a anotação não pode ficar vazia");
      return;
    }
    if (text::utf16Length(note.body) > 100000) {
      skip(file, "o texto passa de 100.000 caracteres");
      return;
    }
    // The file's own time stands in for a missing `created`, and the import time for a missing
    // file time.
    note.createdAt = fields.created.value_or(file.modifiedMs > 0 ? file.modifiedMs : now_);
    note.stamp.updatedAt = fields.updated.value_or(now_);

    if (!fields.id) {
      // The same passage and text are already in a live note, or came from an earlier file of this
      // folder.
      if (liveContent_.contains(passageKey(note))) {
        ++alreadyHere_;
        return;
      }
      note.id = randomUuidV4();
      // A new note counts as changed now, whatever `updated` the file gives.
      note.stamp.updatedAt = now_;
      // Lets a second file with the same passage and text be recognised as a copy.
      liveContent_.insert(passageKey(note));
    } else if (!isNoteFileId(*fields.id)) {
      skip(file, "o id " + inQuotes(*fields.id) +
                     " não serve (até 64 caracteres, sem quebras de linha nem caracteres de "
                     "controle)");
      return;
    } else {
      note.id = *fields.id;
      if (const auto local = localNotes_.find(note.id); local != localNotes_.end()) {
        // Editors leave `updated` as it was. A file written from this very version of the note
        // (same `updated`) and changed afterwards (its own time is later) is a newer edit,
        // stamped now. A file older than the note here never replaces it.
        const SyncNote& l = local->second;
        if (!sameContent(l, note) && note.stamp.updatedAt <= l.stamp.updatedAt) {
          if (note.stamp.updatedAt == l.stamp.updatedAt && file.modifiedMs > l.stamp.updatedAt) {
            // The + 1 keeps the edit ahead of the local note even when this device's clock is
            // behind: with a local stamp of 1000 and a clock at 900 it gets 1001.
            note.stamp.updatedAt = std::max(now_, l.stamp.updatedAt + 1);
          } else {
            // Only the report is made here; the note still goes to the merge with its older stamp.
            problems_.push_back(inQuotes(file.path) +
                                " difere da nota deste aparelho, que mudou depois; ficou a "
                                "nota do aparelho.");
          }
        }
      }
    }
    // Runs once id and stamps are final, and before any attachment is stored, so a refused note
    // leaves no bytes behind.
    if (const auto fault = syncCheck(note)) {
      skip(file, *fault);
      return;
    }
    if (const auto seen = candidates_.find(note.id); seen != candidates_.end()) {
      Candidate& other = seen->second;
      // With equal stamps the file read first stays.
      const bool newer = note.stamp.updatedAt > other.note.stamp.updatedAt;
      const std::string kept = newer ? file.path : other.path;
      const std::string dropped = newer ? other.path : file.path;
      problems_.push_back(inQuotes(dropped) + " tem o mesmo id que " + inQuotes(kept) +
                          "; ficou a versão mais nova, " + inQuotes(kept) + ".");
      if (newer) {
        keepAttachments();
        other = {std::move(note), file.path};
      }
      return;
    }
    keepAttachments();
    // Copied before the note is moved: the order in which the arguments of emplace are evaluated
    // is not fixed, so the id could otherwise be read from an emptied note.
    std::string id = note.id;
    candidates_.emplace(std::move(id), Candidate{std::move(note), file.path});
  }

  // The body with each link to an image or audio file of the folder turned into "anexo:{id}".
  std::string attachLinks(const FolderFile& file, const std::string& body,
                          const NoteFileFields& fields) {
    std::string out;
    // End of the part of the body already written out. A skipped link leaves it alone, so its text
    // is carried over by the next append. This relies on links coming in order and not
    // overlapping. In "![a](b.png) c" the target runs from 5 to 10, which gives "![a](",
    // "anexo:{id}" and ") c".
    std::size_t copied = 0;
    for (const BodyLink& link : bodyLinks(body)) {
      const std::string_view target(body.data() + link.begin, link.end - link.begin);
      if (isAddressTarget(target)) continue;
      const auto id = attachmentFor(file, percentDecoded(target), fields);
      if (!id) continue;
      out.append(body, copied, link.begin - copied);
      out += "anexo:" + *id;
      copied = link.end;
    }
    out.append(body, copied);
    return out;
  }

  // Finds or creates the attachment for one link and returns its id. None means the link stays as
  // written, either without a word, when its type is not one that can be attached, or with a
  // problem reported.
  std::optional<std::string> attachmentFor(const FolderFile& note, const std::string& target,
                                           const NoteFileFields& fields) {
    const auto path = joinInside(note.path, target);
    if (!path) {
      problems_.push_back(inQuotes(note.path) + ": o link para " + inQuotes(target) +
                          " aponta para fora da pasta e foi recusado.");
      return std::nullopt;
    }
    const NoteFileAttachment* entry = nullptr;
    // The loop does not stop at a match, so the last front matter entry for a file wins.
    for (const NoteFileAttachment& a : fields.attachments)
      if (joinInside(note.path, a.file) == path) entry = &a;
    // The type listed in the front matter counts only if it is one that can be attached; otherwise
    // the file's extension decides.
    const auto mime = entry && attachmentKindForMime(entry->mime) ? std::optional(entry->mime)
                                                                  : mimeForFileName(*path);
    if (!mime) return std::nullopt;  // a link to another kind of file stays as written
    const FolderFile* found = in_.find(*path);
    if (!found) {
      problems_.push_back(inQuotes(note.path) + ": o anexo " + inQuotes(target) +
                          " não está na pasta; o link ficou como estava.");
      return std::nullopt;
    }
    // A file already taken with an earlier note, or linked before in this one, keeps its id and is
    // not read again.
    if (const auto done = byPath_.find(found->path); done != byPath_.end()) return done->second;
    for (const PendingAttachment& p : pending_)
      if (p.path == found->path) return p.id;
    // Checked before reading, so an oversized file is never loaded.
    if (found->size > static_cast<std::uint64_t>(kAttachmentMaxBytes)) {
      problems_.push_back(
          inQuotes(note.path) + ": " +
          namedAttachmentTooLargeMessage(found->path, static_cast<std::int64_t>(found->size)) +
          " O link ficou como estava.");
      return std::nullopt;
    }
    std::string bytes;
    try {
      bytes = in_.read(*found);
    } catch (const std::exception& e) {
      problems_.push_back(inQuotes(found->path) + ": " + e.what() + ".");
      return std::nullopt;
    }
    const std::string kind = *attachmentKindForMime(*mime);
    // Image bytes must look like an image, whatever the extension says; audio only has to be
    // non-empty.
    if (bytes.empty() || (kind == "image" && !looksLikeImage(bytes))) {
      problems_.push_back(inQuotes(note.path) + ": " + inQuotes(found->path) + " não é " +
                          (kind == "image" ? "uma imagem" : "um áudio") +
                          " que dê para anexar; o link ficou como estava.");
      return std::nullopt;
    }
    const std::string sha = sha256Hex(bytes);
    // Both lookups try this note's pending attachments before the maps, because those enter the
    // maps only in keepAttachments.
    const auto shaOf = [&](const std::string& id) -> std::optional<std::string> {
      for (const PendingAttachment& p : pending_)
        if (p.id == id) return p.sha;
      const auto it = idToSha_.find(id);
      return it == idToSha_.end() ? std::nullopt : std::optional(it->second);
    };
    const auto idWithSha = [&]() -> std::optional<std::string> {
      for (const PendingAttachment& p : pending_)
        if (p.sha == sha) return p.id;
      const auto it = shaToId_.find(sha);
      return it == shaToId_.end() ? std::nullopt : std::optional(it->second);
    };
    // The id the file was exported with, unless this device holds other bytes under it; else
    // the attachment already here with the same bytes; else a new one.
    PendingAttachment pending{"", found->path, sha, *mime, std::move(bytes), std::nullopt};
    // An id unknown here counts as matching, through value_or(sha). If the entry says X and this
    // device has X with another hash, X is refused and the bytes are looked up by hash instead.
    const bool fromEntry =
        entry && isAttachmentId(entry->id) && shaOf(entry->id).value_or(sha) == sha;
    const auto same = fromEntry ? std::nullopt : idWithSha();
    pending.id = fromEntry ? entry->id : same ? *same : newAttachmentId();
    // Bytes already held under another id need no new record. An id from the front matter gets one
    // even if it is known here, and the merge settles which version stays.
    if (!same) {
      SyncAttachment record;
      record.id = pending.id;
      record.kind = kind;
      record.mime = *mime;
      record.name = fromEntry && !entry->name.empty() ? entry->name : fileNameOf(found->path);
      if (text::utf16Length(record.name) > 200) record.name = text::utf16Prefix(record.name, 200);
      // Taken from `pending`, since `bytes` was moved into it above.
      record.size = static_cast<std::int64_t>(pending.bytes.size());
      record.durationMs = fromEntry ? entry->durationMs : std::nullopt;
      record.sha256 = sha;
      // A time that is not above zero counts as missing, here and for the stamp.
      record.createdAt = fromEntry && entry->createdAt > 0 ? entry->createdAt : now_;
      record.stamp.updatedAt = fromEntry && entry->updatedAt > 0 ? entry->updatedAt : now_;
      if (const auto fault = syncCheck(record)) {
        problems_.push_back(inQuotes(found->path) + ": " + *fault);
        return std::nullopt;
      }
      pending.record = std::move(record);
    }
    pending_.push_back(std::move(pending));
    return pending_.back().id;
  }

  // Keeps the attachments of the note just taken: their bytes in this device's store, their
  // records for the merge. When the bytes cannot be kept the record still goes in (the note then
  // shows the file as not on this device), as when a file is attached by hand.
  void keepAttachments() {
    for (PendingAttachment& p : pending_) {
      // Bytes already stored under this id are not written again.
      if (!blobs_.has(p.id)) {
        try {
          blobs_.putBlob(p.id, p.bytes, p.mime, false);
        } catch (const std::exception& e) {
          problems_.push_back(inQuotes(p.path) + " não pôde ser guardado: " + e.what());
        }
      }
      // insert reports whether the id is new, so each id sends at most one record to the merge.
      if (p.record && recorded_.insert(p.id).second) attachments_.push_back(std::move(*p.record));
      // The hash under an id is overwritten, while a hash keeps the first id it was given, so
      // equal bytes go on resolving to the same attachment.
      idToSha_[p.id] = p.sha;
      shaToId_.emplace(p.sha, p.id);
      byPath_.emplace(p.path, p.id);
    }
    pending_.clear();
  }

  // An attachment of the note being read, kept only when the note is taken.
  struct PendingAttachment {
    std::string id;
    std::string path;
    std::string sha;
    std::string mime;
    std::string bytes;
    std::optional<SyncAttachment> record;  // none when the attachment is already here
  };

  StudyData& data_;
  BlobStore& blobs_;
  const FolderReader& in_;
  std::int64_t now_;
  // All of this device's notes by id, deleted ones included.
  std::map<std::string, SyncNote> localNotes_;
  std::set<std::string> liveContent_;
  std::map<std::string, std::string> shaToId_;
  std::map<std::string, std::string> idToSha_;
  // By note id, so two files with the same id meet here.
  std::map<std::string, Candidate> candidates_;
  std::vector<SyncAttachment> attachments_;
  // Paths of files already taken, with their attachment ids.
  std::map<std::string, std::string> byPath_;
  std::set<std::string> recorded_;
  // Belongs to the file being read: cleared when a file starts, emptied into the other members
  // when its note is taken.
  std::vector<PendingAttachment> pending_;
  std::vector<std::string> problems_;
  std::int64_t alreadyHere_ = 0;
};

}  // namespace

void to_json(json& j, const MarkdownExport& e) {
  j = {{"notes", e.notes},
       {"attachments", e.attachments},
       {"folder", e.folder},
       {"problems", e.problems},
       {"message", e.message}};
}

void to_json(json& j, const MarkdownImport& i) {
  j = {{"merge", i.merge}, {"files", i.files}, {"problems", i.problems}, {"message", i.message}};
}

std::string markdownExportName(std::int64_t nowMs) { return "Kalamo notas " + localIsoDate(nowMs); }

MarkdownExport exportNotesMarkdown(StudyData& data, const BlobStore& blobs, FolderWriter& out,
                                   const std::string& folderName) {
  data.needPacks();
  // Asks for the changes from 0 on and keeps the mark that comes with them for the last step.
  LocalChanges changes = data.sync->exportChanges(0);
  const SyncFile& all = changes.file;
  // Pointers into `changes`, which has to outlive them.
  std::vector<const SyncNote*> notes;
  for (const SyncNote& n : all.notes)
    if (isLive(n)) notes.push_back(&n);
  // The id settles the last ties, so the same notes are named in the same order at each export.
  std::sort(notes.begin(), notes.end(), [](const SyncNote* a, const SyncNote* b) {
    return std::tie(a->book, a->chapter, a->verseStart, a->createdAt, a->id) <
           std::tie(b->book, b->chapter, b->verseStart, b->createdAt, b->id);
  });
  // Raised before anything has been written.
  if (notes.empty()) throw NoteFolderError("Você ainda não tem notas para exportar.");
  std::map<std::string, const SyncAttachment*> attachments;
  for (const SyncAttachment& a : all.attachments)
    if (!a.stamp.deletedAt) attachments.emplace(a.id, &a);

  MarkdownExport report;
  report.folder = folderName;
  std::map<std::string, UniqueNames> names;   // per folder
  std::map<std::string, std::string> copied;  // attachment id -> path written
  std::map<std::int64_t, std::vector<std::string>> index;
  for (const SyncNote* note : notes) {
    const std::string folder = bookFolder(note->book);
    UniqueNames& folderNames = names[folder];
    // `index` gains the book only at the end of its first note, so the index name is reserved once
    // per book, before a note can take it.
    if (index.find(note->book) == index.end()) folderNames.take("Índice", ".md");
    const std::string name = folderNames.take(noteFileStem(*note), ".md");
    const std::string path = folder + "/" + name;

    std::string body;
    std::size_t at = 0;
    std::vector<NoteFileAttachment> listed;
    for (const BodyLink& link : bodyLinks(note->body)) {
      const std::string_view target(note->body.data() + link.begin, link.end - link.begin);
      // Only the app's own attachment links are rewritten; other links are copied with the text
      // around them.
      if (!target.starts_with("anexo:")) continue;
      const std::string id(target.substr(6));
      const auto record = attachments.find(id);
      if (record == attachments.end()) continue;
      const SyncAttachment& a = *record->second;
      auto done = copied.find(id);
      // Shared by all notes: an attachment linked from several of them is written once and its
      // path reused.
      if (done == copied.end()) {
        const auto bytes = blobs.get(id);
        if (!bytes) {
          report.problems.push_back("O anexo " + inQuotes(a.name) + " de " + inQuotes(path) +
                                    " ainda não chegou a este aparelho; o link ficou como "
                                    "anexo:" +
                                    id + ".");
          continue;
        }
        const std::string safe = safeFileName(a.name, a.kind == "audio" ? "Áudio" : "Imagem");
        // A dot in first place does not start an extension. "foto.png" is handed over as "foto"
        // and ".png"; "foto" of type image/png gets ".png" from the table.
        const bool named = mimeForFileName(safe) && safe.rfind('.') > 0;
        const std::string file = names[kAttachmentFolder].take(
            named ? safe.substr(0, safe.rfind('.')) : safe,
            named ? safe.substr(safe.rfind('.')) : extensionFor(safe, a.mime));
        const std::string written = std::string(kAttachmentFolder) + "/" + file;
        out.write(written, *bytes, a.stamp.updatedAt);
        ++report.attachments;
        done = copied.emplace(id, written).first;
      }
      // Notes sit one folder below the root, so the path climbs out first, as in
      // "../anexos/foto.png".
      const std::string relative = "../" + done->second;
      body.append(note->body, at, link.begin - at);
      // The link takes linkTarget's form and the front matter the plain path. Import decodes the
      // link before matching the two.
      body += linkTarget(relative);
      at = link.end;
      // An attachment linked twice in a note is listed once in its front matter.
      if (std::none_of(listed.begin(), listed.end(),
                       [&](const NoteFileAttachment& l) { return l.id == id; }))
        listed.push_back(
            {id, relative, a.name, a.mime, a.durationMs, a.createdAt, a.stamp.updatedAt});
    }
    body.append(note->body, at);
    // The writer also gets the note's change time. On import, a file time later than this stamp
    // marks a file edited after the export.
    out.write(path, noteMarkdown(*note, body, listed), note->stamp.updatedAt);
    ++report.notes;

    const std::string title = noteFileTitle(*note);
    std::string ref = text::formatReference(
        {static_cast<int>(note->book), static_cast<int>(note->chapter),
         static_cast<int>(note->verseStart), static_cast<int>(note->verseEnd)});
    std::string label = ref + (title.empty() ? "" : " · " + title);
    // Square brackets in a title would break the Markdown link made from the label.
    for (char& c : label)
      if (c == '[' || c == ']') c = ' ';
    index[note->book].push_back("- [" + label + "](" + linkTarget(name) + ")\n");
  }
  for (const auto& [book, lines] : index) {
    // The kind line is what import goes by to pass over this file.
    std::string text = "---\nkind: index\nbook: " + std::to_string(book) + "\n---\n# " +
                       std::string(text::bookInfo(book).name("pt")) + "\n\n";
    // The lines were added in the sorted order of the notes, so the index follows chapter and
    // verse.
    for (const std::string& line : lines) text += line;
    out.write(bookFolder(book) + "/" + kIndexFile, text, 0);
  }
  // One note alone gives "1 nota exportada para …"; three notes with two attachments give "3 notas
  // e 2 anexos exportados para …".
  report.message = (report.attachments == 0
                        ? plural(report.notes, "nota exportada", "notas exportadas")
                        : plural(report.notes, "nota", "notas") + " e " +
                              plural(report.attachments, "anexo", "anexos") + " exportados") +
                   " para " + folderName + ".";
  // Comes last, so an export stopped by an exception leaves the earlier mark in place.
  data.sync->noteFileExport(changes.upTo);
  return report;
}

MarkdownImport importNotesMarkdown(StudyData& data, BlobStore& blobs, const FolderReader& in,
                                   const Clock& clock) {
  // Has to precede the Importer, whose constructor already reads the sync records.
  data.needPacks();
  return Importer(data, blobs, in, clock).run();
}

MarkdownExport exportNotesMarkdown(StudyData& data, const BlobStore& blobs,
                                   const fs::path& parent) {
  data.needPacks();
  // Asked before the writer is made, so that having no notes ends the export before a folder comes
  // into play.
  if (data.notes->countLive() == 0)
    throw NoteFolderError("Você ainda não tem notas para exportar.");
  DirectoryWriter out(parent, markdownExportName(systemNowMs()));
  // The report names the folder the writer really uses, taken from its root and not from the name
  // asked for.
  return exportNotesMarkdown(data, blobs, out, out.root().filename().string());
}

MarkdownImport importNotesMarkdown(StudyData& data, BlobStore& blobs, const fs::path& folder) {
  data.needPacks();
  // The reader is a temporary that lives until the import returns, so the reference the Importer
  // keeps stays valid throughout.
  return importNotesMarkdown(data, blobs, *readFolder(folder));
}

}  // namespace kalamo::data
