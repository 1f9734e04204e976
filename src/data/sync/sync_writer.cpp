#include "data/sync/sync_writer.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace kalamo::data {

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;  // start of the stretch that needs no escape
  for (std::size_t i = 0; i < text.size(); ++i) {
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
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out_.append(digits, end);
}

void SyncFileWriter::value(std::string_view text) { appendJsonString(out_, text); }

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
  field("updatedAt");
  value(s.updatedAt);
  field("deletedAt");
  value(s.deletedAt);
  out_ += '}';
}

void SyncFileWriter::add(const SyncNote& r) {
  beginRecord();
  field("id");
  value(r.id);
  field("book");
  value(r.book);
  field("chapter");
  value(r.chapter);
  field("verseStart");
  value(r.verseStart);
  field("verseEnd");
  value(r.verseEnd);
  field("body");
  value(r.body);
  field("kind");
  value(r.kind);
  field("eventDate");
  value(r.eventDate);
  field("source");
  value(r.source);
  field("createdAt");
  value(r.createdAt);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncMark& r) {
  beginRecord();
  field("book");
  value(r.book);
  field("chapter");
  value(r.chapter);
  field("verse");
  value(r.verse);
  field("style");
  value(r.style);
  field("color");
  value(r.color);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncTextMark& r) {
  beginRecord();
  field("id");
  value(r.id);
  field("book");
  value(r.book);
  field("chapter");
  value(r.chapter);
  field("verse");
  value(r.verse);
  field("translationId");
  value(r.translationId);
  field("start");
  value(r.start);
  field("end");
  value(r.end);
  field("quote");
  value(r.quote);
  field("style");
  value(r.style);
  field("color");
  value(r.color);
  if (r.lineStyle) {
    field("lineStyle");
    value(*r.lineStyle);
  }
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncInk& r) {
  beginRecord();
  field("id");
  value(r.id);
  field("book");
  value(r.book);
  field("chapter");
  value(r.chapter);
  field("verse");
  value(r.verse);
  field("kind");
  value(r.kind);
  field("color");
  value(r.color);
  field("width");
  out_ += nlohmann::json(r.width).dump();  // the number exactly as the JSON library writes it
  field("data");
  value(r.data);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncPref& r) {
  beginRecord();
  field("key");
  value(r.key);
  field("value");
  value(r.value);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncPlan& r) {
  beginRecord();
  field("planId");
  value(r.planId);
  field("startedOn");
  value(r.startedOn);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncPlanDay& r) {
  beginRecord();
  field("planId");
  value(r.planId);
  field("day");
  value(r.day);
  field("readOn");
  value(r.readOn);
  endRecord(r.stamp);
}

void SyncFileWriter::add(const SyncAttachment& r) {
  beginRecord();
  field("id");
  value(r.id);
  field("kind");
  value(r.kind);
  field("mime");
  value(r.mime);
  field("name");
  value(r.name);
  field("size");
  value(r.size);
  field("durationMs");
  value(r.durationMs);
  field("sha256");
  value(r.sha256);
  field("createdAt");
  value(r.createdAt);
  endRecord(r.stamp);
}

}  // namespace kalamo::data
