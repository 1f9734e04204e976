/*
 * Turns sync file text or JSON into checked records and writes them back. Parsing checks the
 * format and version first, then reads the lists in the order of kCollections; one invalid record
 * rejects the whole file with a SyncFileError that quotes it. Fields and the read overloads check
 * single values and throw InvalidRecord, which readList turns into the message of its collection.
 * Writing follows the document order instead, either as a JSON value or straight to text through
 * SyncFileWriter.
 */
#include "data/sync/sync_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "data/attachment_id.h"
#include "data/attachment_limit.h"
#include "data/attachment_media.h"
#include "data/db/ipc_params.h"
#include "data/ink_data.h"
#include "data/repos/mark_checks.h"
#include "data/repos/note.h"
#include "data/sync/collections.h"
#include "data/sync/sync_writer.h"
#include "data/whole_number.h"
#include "text/books.h"
#include "text/json_input.h"
#include "text/reference.h"
#include "text/utf16.h"

namespace kalamo::data {

using nlohmann::ordered_json;

std::size_t recordCount(const SyncFile& f) {
  std::size_t n = 0;
  // Tombstones count too, unlike in summarizeExport.
  forEachList(f, [&n](const Collection&, const auto& list) { n += list.size(); });
  return n;
}

// One note and three marks give "1 anotação e 3 marcas exportadas."
std::string summarizeExport(std::int64_t liveNotes, std::int64_t liveMarks) {
  const auto count = [](std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return count(liveNotes, "anotação", "anotações") + " e " + count(liveMarks, "marca", "marcas") +
         " exportadas.";
}

std::string summarizeExport(const SyncFile& f) {
  const auto live = [](const auto& list) {
    return std::count_if(list.begin(), list.end(),
                         [](const auto& r) { return !r.stamp.deletedAt.has_value(); });
  };
  // Verse marks and text marks are summed, since the sentence has one noun for both.
  return summarizeExport(live(f.notes), live(f.marks) + live(f.textMarks));
}

namespace {

constexpr std::size_t kQuotedRecordLength = 120;

// Thrown by the field readers below; the list loop turns it into the record kind's message.
struct InvalidRecord {};

// May run only beneath the try block of readList: InvalidRecord carries no message and is caught
// nowhere else.
void require(bool condition) {
  if (!condition) throw InvalidRecord{};
}

// A whole number a database parameter can carry (1 and 1.0 alike).
std::optional<std::int64_t> safeInteger(const ordered_json& v) {
  return wholeNumber(v, -kMaxIpcInteger, kMaxIpcInteger);
}

bool isDigitOrLower(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool isPrefKeyText(std::string_view key) {
  return std::all_of(key.begin(), key.end(), [](char c) {
    return isDigitOrLower(c) || c == '_' || c == '.' || c == ':' || c == '-';
  });
}

// ^[a-z0-9][a-z0-9-]{0,39}$
bool isPlanId(std::string_view id) {
  return !id.empty() && id.size() <= 40 && isDigitOrLower(id.front()) &&
         std::all_of(id.begin(), id.end(), [](char c) { return isDigitOrLower(c) || c == '-'; });
}

// ^(image|audio)/[a-z0-9.+-]{1,40}$
bool isMime(std::string_view mime) {
  std::string_view rest;
  if (mime.starts_with("image/"))
    rest = mime.substr(6);
  else if (mime.starts_with("audio/"))
    rest = mime.substr(6);
  else
    return false;
  return !rest.empty() && rest.size() <= 40 && std::all_of(rest.begin(), rest.end(), [](char c) {
    return isDigitOrLower(c) || c == '.' || c == '+' || c == '-';
  });
}

// Upper-case digits are refused, so one digest has a single spelling.
bool isSha256Hex(std::string_view digest) {
  return digest.size() == 64 && std::all_of(digest.begin(), digest.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Reads the fields of one record; every reader throws InvalidRecord on a bad value.
class Fields {
 public:
  // Keeps a reference, so the record must outlive this object.
  explicit Fields(const ordered_json& record) : record_(record) { require(record.is_object()); }

  // Absent fields read as null.
  const ordered_json& at(std::string_view name) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const ordered_json kNull;
    const auto it = record_.find(name);
    return it == record_.end() ? kNull : *it;
  }
  // Tells an absent field from one that is null, which at() makes look alike.
  bool has(std::string_view name) const { return record_.contains(name); }

  std::int64_t integer(std::string_view name, std::int64_t min,
                       std::int64_t max = kMaxIpcInteger) const {
    const auto value = safeInteger(at(name));
    require(value && *value >= min && *value <= max);
    return *value;
  }
  std::optional<std::int64_t> optInteger(std::string_view name, std::int64_t min) const {
    // Null or absent gives no value, but a value that is present must still pass the range check.
    if (at(name).is_null()) return std::nullopt;
    return integer(name, min);
  }
  double number(std::string_view name) const {
    require(at(name).is_number());
    return at(name).get<double>();
  }
  // Text of at most `max` UTF-16 code units.
  std::string text(std::string_view name, std::size_t max) const {
    const ordered_json& v = at(name);
    require(v.is_string());
    std::string s = v.get<std::string>();
    // The limit is not in bytes: "é" takes two bytes in UTF-8 but counts as one unit here.
    require(text::utf16Length(s) <= max);
    return s;
  }
  std::string text(std::string_view name) const {
    require(at(name).is_string());
    return at(name).get<std::string>();
  }
  std::optional<std::string> optText(std::string_view name, std::size_t max) const {
    if (at(name).is_null()) return std::nullopt;
    return text(name, max);
  }
  std::string id(std::string_view name = "id") const {
    std::string s = text(name, 64);
    require(!s.empty());
    return s;
  }
  std::string date(std::string_view name) const {
    std::string s = text(name, 10);
    require(text::isValidIsoDate(s));
    return s;
  }
  std::int64_t book() const {
    const std::int64_t b = integer("book", 1);
    require(text::isKnownBook(b));
    return b;
  }
  // updatedAt, and deletedAt, which must be present (null for a live record).
  SyncStamp stamp() const {
    // Without this check a record lacking deletedAt would read as null and pass for a live one.
    require(has("deletedAt"));
    return {integer("updatedAt", 0), optInteger("deletedAt", 0)};
  }

 private:
  const ordered_json& record_;
};

// The unnamed pointer is never used: its type alone selects the overload, as return types cannot.
// readList passes a null pointer of the list's record type.
SyncNote read(const Fields& f, SyncNote*) {
  SyncNote r;
  r.id = f.id();
  r.book = f.book();
  r.chapter = f.integer("chapter", 1);
  r.verseStart = f.integer("verseStart", 1);
  // The start verse is the lower bound, so a note on verse 16 may end at 16 or later, not at 15.
  r.verseEnd = f.integer("verseEnd", r.verseStart);
  r.body = f.text("body", 100000);
  r.kind = f.text("kind");
  require(isNoteKind(r.kind));
  // An absent or null date leaves the field unset; any other value must be a valid date.
  if (!f.at("eventDate").is_null()) r.eventDate = f.date("eventDate");
  r.source = f.optText("source", 200);
  r.createdAt = f.integer("createdAt", 0);
  r.stamp = f.stamp();
  return r;
}

SyncMark read(const Fields& f, SyncMark*) {
  SyncMark r;
  r.book = f.book();
  r.chapter = f.integer("chapter", 1);
  r.verse = f.integer("verse", 1);
  r.style = f.text("style");
  require(isMarkStyle(r.style));
  r.color = f.text("color");
  require(isMarkColor(r.color));
  r.stamp = f.stamp();
  return r;
}

SyncTextMark read(const Fields& f, SyncTextMark*) {
  SyncTextMark r;
  r.id = f.id();
  r.book = f.book();
  r.chapter = f.integer("chapter", 1);
  r.verse = f.integer("verse", 1);
  r.translationId = f.text("translationId", 40);
  r.start = f.integer("start", 0);
  // The end must lie past the start, so a range is never empty: a start of 5 needs an end of at
  // least 6.
  r.end = f.integer("end", std::max<std::int64_t>(1, r.start + 1));
  r.quote = f.text("quote", 2000);
  r.style = f.text("style");
  require(isMarkStyle(r.style));
  r.color = f.text("color");
  require(isMarkColor(r.color));
  if (!f.at("lineStyle").is_null()) {
    r.lineStyle = f.text("lineStyle");
    // A line style is accepted only on an underline; with another style it makes the whole record
    // invalid.
    require(isLineStyle(*r.lineStyle) && r.style == "underline");
  }
  r.stamp = f.stamp();
  return r;
}

SyncInk read(const Fields& f, SyncInk*) {
  SyncInk r;
  r.id = f.id();
  r.book = f.book();
  r.chapter = f.integer("chapter", 1);
  r.verse = f.integer("verse", 1);
  r.kind = f.text("kind");
  require(isInkKind(r.kind));
  r.color = f.text("color");
  require(isInkColor(r.color));
  r.width = f.number("width");
  require(isInkWidth(r.width));
  r.data = f.text("data");
  // The data is checked against the kind, which has been verified above.
  require(validateInkData(r.kind, r.data).has_value());
  r.stamp = f.stamp();
  return r;
}

SyncPref read(const Fields& f, SyncPref*) {
  SyncPref r;
  r.key = f.text("key", 80);
  require(isPrefKeyText(r.key));
  r.value = f.text("value", 4000);
  r.stamp = f.stamp();
  return r;
}

SyncPlan read(const Fields& f, SyncPlan*) {
  SyncPlan r;
  r.planId = f.text("planId", 40);
  require(isPlanId(r.planId));
  r.startedOn = f.date("startedOn");
  r.stamp = f.stamp();
  return r;
}

SyncPlanDay read(const Fields& f, SyncPlanDay*) {
  SyncPlanDay r;
  r.planId = f.text("planId", 40);
  require(isPlanId(r.planId));
  r.day = f.integer("day", 1, 1000);
  r.readOn = f.date("readOn");
  r.stamp = f.stamp();
  return r;
}

SyncAttachment read(const Fields& f, SyncAttachment*) {
  SyncAttachment r;
  r.id = f.text("id");
  require(isAttachmentId(r.id));
  r.kind = f.text("kind");
  require(isAttachmentKind(r.kind));
  r.mime = f.text("mime", 60);
  require(isMime(r.mime));
  r.name = f.text("name", 200);
  // A declared size above the attachment limit invalidates the record.
  r.size = f.integer("size", 0, kAttachmentMaxBytes);
  r.durationMs = f.optInteger("durationMs", 0);
  r.sha256 = f.text("sha256");
  require(isSha256Hex(r.sha256));
  r.createdAt = f.integer("createdAt", 0);
  r.stamp = f.stamp();
  return r;
}

// Reads the collection's list (absent: empty), raising its message plus the start of the first
// invalid record's JSON.
template <class Record>
void readList(const ordered_json& document, const Collection& c, std::vector<Record>& out) {
  const auto it = document.find(c.name);
  // An absent list leaves the output empty, while a null one falls to the next check and is an
  // error.
  if (it == document.end()) return;
  if (!it->is_array()) throw SyncFileError("Campo “" + std::string(c.name) + "” inválido.");
  out.reserve(it->size());
  for (const ordered_json& record : *it) {
    try {
      out.push_back(read(Fields(record), static_cast<Record*>(nullptr)));
    } catch (const InvalidRecord&) {
      // The replace handler puts a substitute character for invalid UTF-8, where the default would
      // throw and hide the real error.
      const std::string compact =
          record.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
      // The quote is cut to 120 UTF-16 units, so a long note body does not flood the message.
      throw SyncFileError(std::string(c.invalid) + text::utf16Prefix(compact, kQuotedRecordLength));
    }
  }
}

}  // namespace

SyncFile parseSyncFile(const ordered_json& document) {
  if (!document.is_object()) throw SyncFileError("Este arquivo não é uma sincronização do Kalamo.");
  // The object check above has to come first: on anything else this constructor would throw
  // InvalidRecord, which nothing here catches.
  const Fields top(document);
  const ordered_json& format = top.at("format");
  if (!format.is_string() || format.get_ref<const std::string&>() != kSyncFormat)
    throw SyncFileError("Este arquivo não é uma sincronização do Kalamo.");
  // Checked before the lists, so a file with a higher version gets this message and not a
  // complaint about some record.
  const auto version = safeInteger(top.at("version"));
  if (!version || *version < 1 || *version > kSyncVersion)
    throw SyncFileError("Arquivo de uma versão mais nova do Kalamo. Atualize o app.");

  SyncFile file;
  const auto exportedAt = safeInteger(top.at("exportedAt"));
  // The export time is not worth rejecting a file for: absent, unreadable or negative, it becomes
  // 0.
  file.exportedAt = exportedAt && *exportedAt >= 0 ? *exportedAt : 0;

  // The generic lambda gives readList each list's own record type, and through it the matching
  // read overload.
  forEachList(file, [&document](const Collection& c, auto& list) { readList(document, c, list); });
  return file;
}

SyncFile parseSyncFile(std::string_view text) {
  ordered_json document;
  try {
    // Input is bounded by kSyncFileJsonMaxBytes, and parse failures come out as SyncFileError like
    // the others.
    document = text::parseJsonInput<ordered_json>(text, text::kSyncFileJsonMaxBytes);
  } catch (const text::JsonInputError& e) {
    throw SyncFileError(e.reason().empty() ? "O arquivo não é um JSON válido."
                                           : "O arquivo não é um JSON válido: " + e.reason() + ".");
  }
  return parseSyncFile(document);
}

SyncFile parseSyncFile(const nlohmann::json& document) {
  // This JSON type sorts its keys, so a record quoted in an error shows them alphabetically rather
  // than as written.
  return parseSyncFile(ordered_json(document));
}

ordered_json syncFileJson(const SyncFile& file) {
  ordered_json j = ordered_json::object();
  j["format"] = kSyncFormat;
  j["version"] = kSyncVersion;
  j["exportedAt"] = file.exportedAt;
  // ordered_json keeps insertion order, so the lists are first gathered by document position and
  // only then inserted. Ink, last in the table, has position 3 and so lands between text marks and
  // preferences.
  std::array<ordered_json, kCollections.size()> lists;
  forEachList(
      file, [&lists](const Collection& c, const auto& list) { lists[c.documentPosition] = list; });
  for (const Collection* c : inDocumentOrder()) j[c->name] = std::move(lists[c->documentPosition]);
  return j;
}

std::string syncFileText(const SyncFile& file) {
  std::string out;
  SyncFileWriter writer(out, file.exportedAt);
  // Records have a different type in each list, so the lists cannot be indexed by position. Each
  // pass walks all of them and writes the one wanted.
  for (const Collection* listed : inDocumentOrder())
    forEachList(file, [&](const Collection& c, const auto& list) {
      // Comparing addresses works because both pointers refer to elements of the same kCollections
      // array.
      if (&c != listed) return;
      writer.beginList(c.name);
      for (const auto& r : list) writer.add(r);
      writer.endList();
    });
  writer.finish();
  return out;
}

}  // namespace kalamo::data
