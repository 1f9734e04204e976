/*
 * Appends the sync file to one caller-owned string as it goes, keeping no document tree. The
 * constructor opens the root object, beginList and endList bracket an array, add writes one record
 * into it, and finish closes the root. Two flags, one for the list and one for the record, decide
 * where commas go. The caller keeps the order of calls: a list must be closed before the next
 * begins, and finish comes last.
 */
#include "data/sync/sync_writer.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace kalamo::data {

// Plain stretches are copied with one append each; the loop stops just at quotes, backslashes and
// bytes below 0x20. For a, newline, b it appends a, then a backslash and n, then b.
void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;  // start of the stretch that needs no escape
  for (std::size_t i = 0; i < text.size(); ++i) {
    // As a signed char, a UTF-8 byte from 0x80 up would be negative, pass for a control character
    // and be escaped.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.substr(run));
  out += '"';
}

SyncFileWriter::SyncFileWriter(std::string& out, std::int64_t exportedAt) : out_(out) {
  out_ += "{\"format\":";
  appendJsonString(out_, kSyncFormat);
  out_ += ",\"version\":";
  value(kSyncVersion);
  out_ += ",\"exportedAt\":";
  value(exportedAt);
}

void SyncFileWriter::beginList(std::string_view name) {
  // No flag is needed for this comma, since the constructor has already written three members
  // before the first list.
  out_ += ',';
  appendJsonString(out_, name);
  out_ += ":[";
  firstInList_ = true;
}

void SyncFileWriter::endList() { out_ += ']'; }

void SyncFileWriter::finish() { out_ += '}'; }

void SyncFileWriter::beginRecord() {
  if (!firstInList_) out_ += ',';
  firstInList_ = false;
  // Reset for each record, or its first field would start with a comma.
  firstField_ = true;
  out_ += '{';
}

void SyncFileWriter::field(std::string_view name) {
  if (!firstField_) out_ += ',';
  firstField_ = false;
  out_ += '"';
  out_ += name;  // field names are plain ASCII
  out_ += "\":";
}

void SyncFileWriter::value(std::int64_t n) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars always has room and
  // its error code can be ignored.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out_.append(digits, end);
}

void SyncFileWriter::value(std::string_view text) { appendJsonString(out_, text); }

// An absent value still keeps its key, written as null.
void SyncFileWriter::value(const std::optional<std::string>& text) {
  if (text)
    value(std::string_view(*text));
  else
    out_ += "null";
}

void SyncFileWriter::value(const std::optional<std::int64_t>& n) {
  if (n)
    value(*n);
  else
    out_ += "null";
}

void SyncFileWriter::endRecord(const SyncStamp& s) {
  member("updatedAt", s.updatedAt);
  member("deletedAt", s.deletedAt);
  out_ += '}';
}

void SyncFileWriter::add(const SyncNote& r) {
  beginRecord();
  member("id", r.id);
  member("book", r.book);
  member("chapter", r.chapter);
  member("verseStart", r.verseStart);
  member("verseEnd", r.verseEnd);
  member("body", r.body);
  member("kind", r.kind);
  member("eventDate", r.eventDate);
  member("source", r.source);
  member("createdAt", r.createdAt);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncMark& r) {
  beginRecord();
  member("book", r.book);
  member("chapter", r.chapter);
  member("verse", r.verse);
  member("style", r.style);
  member("color", r.color);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncTextMark& r) {
  beginRecord();
  member("id", r.id);
  member("book", r.book);
  member("chapter", r.chapter);
  member("verse", r.verse);
  member("translationId", r.translationId);
  member("start", r.start);
  member("end", r.end);
  member("quote", r.quote);
  member("style", r.style);
  member("color", r.color);
  // An empty lineStyle leaves the key out altogether, whereas the optional overloads of value
  // write null.
  if (r.lineStyle) {
    member("lineStyle", *r.lineStyle);
  }
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncInk& r) {
  beginRecord();
  member("id", r.id);
  member("book", r.book);
  member("chapter", r.chapter);
  member("verse", r.verse);
  member("kind", r.kind);
  member("color", r.color);
  // Written without member because value has no floating-point overload.
  field("width");
  out_ += nlohmann::json(r.width).dump();  // the number exactly as the JSON library writes it
  member("data", r.data);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncPref& r) {
  beginRecord();
  member("key", r.key);
  member("value", r.value);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncPlan& r) {
  beginRecord();
  member("planId", r.planId);
  member("startedOn", r.startedOn);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncPlanDay& r) {
  beginRecord();
  member("planId", r.planId);
  member("day", r.day);
  member("readOn", r.readOn);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncAttachment& r) {
  beginRecord();
  member("id", r.id);
  member("kind", r.kind);
  member("mime", r.mime);
  member("name", r.name);
  member("size", r.size);
  member("durationMs", r.durationMs);
  member("sha256", r.sha256);
  member("createdAt", r.createdAt);
  endRecord(r.stamp);
}

}  // namespace kalamo::data
