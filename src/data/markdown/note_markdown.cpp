/*
 * Turns a stored note into Markdown text with YAML front matter, and reads the front matter of
 * such a file back into plain fields. Writing takes the metadata from the SyncNote but the text
 * from a separate body argument, so attachment links are rewritten before noteMarkdown is called.
 * Reading goes through small helpers that return nothing for an absent key and throw
 * FrontMatterError for a value of the wrong form. bodyLinks and isAddressTarget work on the body
 * instead, locating link targets and telling addresses from files. The functions share no state,
 * but times without an offset depend on the device's time zone.
 */
#include "data/markdown/note_markdown.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "data/clock.h"
#include "data/markdown/file_names.h"
#include "data/markdown/front_matter.h"
#include "data/repos/note.h"
#include "text/note_links.h"
#include "text/reference.h"
#include "text/utf16.h"

namespace kalamo::data {

namespace {

// Reads exactly `count` ASCII digits at `at`. The bounds check comes first, so parseTimestamp can
// ask for any position of a short text and get none instead of reading past its end.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Plain calendar arithmetic with no zone rules: 1970-01-02 00:00 gives 86,400,000. The date must
// already have passed isRealDate, because nothing is checked here.
std::int64_t utcMs(int y, int mo, int d, int h, int mi, int s, int ms) {
  using namespace std::chrono;
  const sys_days day{year(y) / month(static_cast<unsigned>(mo)) / static_cast<unsigned>(d)};
  return duration_cast<milliseconds>(day.time_since_epoch()).count() +
         ((static_cast<std::int64_t>(h) * 60 + mi) * 60 + s) * 1000 + ms;
}

// std::tm counts years from 1900 and months from 0, hence the two subtractions.
std::int64_t localMs(int y, int mo, int d, int h, int mi, int s, int ms) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // -1 lets mktime decide whether daylight saving applied on that date; 0 or 1 would impose an
  // answer and could shift the result by an hour.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000 + ms;
}

std::string passageText(const SyncNote& note) {
  return text::formatReference({static_cast<int>(note.book), static_cast<int>(note.chapter),
                                static_cast<int>(note.verseStart),
                                static_cast<int>(note.verseEnd)});
}

std::string versesText(const SyncNote& note) {
  return note.verseEnd == note.verseStart
             ? std::to_string(note.verseStart)
             : std::to_string(note.verseStart) + "-" + std::to_string(note.verseEnd);
}

// The first words of the title, at most six and 50 bytes.
std::string firstWords(std::string_view title) {
  std::string out;
  int words = 0;
  std::size_t i = 0;
  while (i < title.size() && words < 6) {
    while (i < title.size() && title[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < title.size() && title[i] != ' ') ++i;
    if (i == start) break;
    const std::string_view word = title.substr(start, i - start);
    // The length is tested before a word is added, so words are never cut and no UTF-8 sequence is
    // split. With 46 bytes collected, a 3-byte word still fits (46 + 1 + 3 = 50) and a 4-byte one
    // ends the loop. The first word is exempt and is taken whole.
    if (!out.empty() && out.size() + 1 + word.size() > 50) break;
    if (!out.empty()) out += ' ';
    out += word;
    ++words;
  }
  return out;
}

// The shared reader behind the other field helpers. An absent key and an explicit null both count
// as "not there"; a list or a map is an error that names the key.
std::optional<std::string> scalar(const YAML::Node& map, const char* key) {
  const YAML::Node node = map[key];
  // `!node` has to come first: yaml-cpp throws when the type of a missing node is asked for.
  if (!node || node.IsNull()) return std::nullopt;
  if (!node.IsScalar()) throw FrontMatterError(std::string("o campo “") + key + "” não é um texto");
  // yaml-cpp turns some escapes ("\N", "\_") into single Latin-1 bytes.
  if (!text::isWellFormedUtf8(node.Scalar()))
    throw FrontMatterError(std::string("o campo “") + key + "” tem um caractere inválido");
  return node.Scalar();
}

std::optional<std::int64_t> wholeNumber(const YAML::Node& map, const char* key) {
  const auto text = scalar(map, key);
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  // from_chars takes no leading space or "+", and the check on `end` refuses leftovers, so "45" is
  // read while "45.0", "45 a" and a number too large for 64 bits raise the error.
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size())
    throw FrontMatterError(std::string("o campo “") + key + "” não é um número inteiro");
  return value;
}

std::optional<std::int64_t> instant(const YAML::Node& map, const char* key) {
  const auto text = scalar(map, key);
  if (!text) return std::nullopt;
  const auto ms = parseTimestamp(*text);
  if (!ms)
    throw FrontMatterError(std::string("o campo “") + key + "” não é uma data (" + *text + ")");
  return ms;
}

}  // namespace

std::string isoTimestamp(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  // tm_gmtoff is in seconds east of UTC, so -10800 becomes -180 minutes. The sign is printed on
  // its own and both parts use labs, which gives "-03:00" and keeps a second minus out of the
  // minutes.
  const long offset = tm.tm_gmtoff / 60;
  char out[80];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld",
                tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms % 1000), offset < 0 ? '-' : '+', std::labs(offset) / 60,
                std::labs(offset) % 60);
  return out;
}

std::optional<std::int64_t> parseTimestamp(std::string_view text) {
  const auto y = digits(text, 0, 4);
  const auto mo = digits(text, 5, 2);
  const auto d = digits(text, 8, 2);
  // The three digit checks prove the text has at least 10 bytes, so text[4] and text[7] can be
  // read only after them.
  if (!y || !mo || !d || text[4] != '-' || text[7] != '-' || !isRealDate(*y, *mo, *d))
    return std::nullopt;
  if (text.size() == 10) return localMidnightMs(*y, *mo, *d);
  if (text[10] != 'T' && text[10] != 't' && text[10] != ' ') return std::nullopt;
  const auto h = digits(text, 11, 2);
  const auto mi = digits(text, 14, 2);
  // The minute digits reach up to index 15, so text[13] exists once `mi` has a value.
  if (!h || !mi || text.size() < 16 || text[13] != ':' || *h > 23 || *mi > 59) return std::nullopt;
  std::size_t at = 16;
  int s = 0;
  int ms = 0;
  if (at < text.size() && text[at] == ':') {
    const auto sec = digits(text, at + 1, 2);
    if (!sec || *sec > 60) return std::nullopt;
    // Second 60, a leap second, is accepted and read as 59 so that the time stays within its
    // minute.
    s = std::min(*sec, 59);
    at += 3;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      ++at;
      // Each digit is worth a tenth of the one before: ".5" gives 500 and ".7891" gives 700 + 80 +
      // 9 = 789. After three digits the scale is 0, so further digits are consumed but add
      // nothing.
      int scale = 100;
      const std::size_t start = at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ms += (text[at] - '0') * scale;
        scale /= 10;
        ++at;
      }
      if (at == start) return std::nullopt;
    }
  }
  const std::string_view zone = text.substr(at);
  if (zone.empty()) return localMs(*y, *mo, *d, *h, *mi, s, ms);
  if (zone == "Z" || zone == "z") return utcMs(*y, *mo, *d, *h, *mi, s, ms);
  if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
  const auto oh = digits(zone, 1, 2);
  // Minutes start at 4 in "-03:00" and at 3 in "-0300". The size test below then refuses trailing
  // text, and "-03" alone fails because it has no minute digits.
  const std::size_t minuteAt = zone.size() == 6 && zone[3] == ':' ? 4 : 3;
  const auto om = digits(zone, minuteAt, 2);
  if (!oh || !om || zone.size() != minuteAt + 2) return std::nullopt;
  // The offset is what local time is ahead of UTC, so it is subtracted: 09:34 at "-03:00" has an
  // offset of -10,800,000 ms and becomes 12:34 UTC.
  const std::int64_t offset = (*oh * 60 + *om) * 60'000LL * (zone[0] == '-' ? -1 : 1);
  return utcMs(*y, *mo, *d, *h, *mi, s, ms) - offset;
}

std::string noteMarkdown(const SyncNote& note, std::string_view body,
                         const std::vector<NoteFileAttachment>& attachments) {
  YAML::Emitter out;
  out << YAML::BeginMap;
  out << YAML::Key << "id" << YAML::Value << note.id;
  out << YAML::Key << "kind" << YAML::Value << note.kind;
  out << YAML::Key << "ref" << YAML::Value << passageText(note);
  out << YAML::Key << "book" << YAML::Value << note.book;
  out << YAML::Key << "chapter" << YAML::Value << note.chapter;
  out << YAML::Key << "verses" << YAML::Value << versesText(note);
  out << YAML::Key << "created" << YAML::Value << isoTimestamp(note.createdAt);
  out << YAML::Key << "updated" << YAML::Value << isoTimestamp(note.stamp.updatedAt);
  // One stored field, `source`, goes out under two names depending on the kind: "place" for a
  // preached sermon, "preacher" for the other sermon kinds. A change to either key must also be
  // made in noteFileFields.
  if (isSermonKind(note.kind)) {
    if (note.eventDate) out << YAML::Key << "date" << YAML::Value << *note.eventDate;
    if (note.source)
      out << YAML::Key << (note.kind == kSermonPreached ? "place" : "preacher") << YAML::Value
          << *note.source;
  }
  std::vector<std::string> topics;
  std::vector<std::string> tags;
  // Topics are taken from the stored note.body, not from the rewritten `body` argument.
  for (const text::NoteLink& link : text::noteLinks(note.body)) {
    if (link.kind != text::NoteLink::Kind::topic) continue;
    // The tag is the link's key with spaces turned into "-", as in "vida nova" to "vida-nova".
    // Duplicates are judged by tag, so two spellings with one key give a single entry with the
    // first spelling, and both lists keep the same length and order.
    std::string tag = link.key;
    for (char& c : tag)
      if (c == ' ') c = '-';
    if (std::find(tags.begin(), tags.end(), tag) != tags.end()) continue;
    tags.push_back(std::move(tag));
    topics.push_back(link.topic);
  }
  if (!topics.empty()) {
    out << YAML::Key << "topics" << YAML::Value << YAML::Flow << topics;
    out << YAML::Key << "tags" << YAML::Value << YAML::Flow << tags;
  }
  if (!attachments.empty()) {
    out << YAML::Key << "attachments" << YAML::Value << YAML::BeginSeq;
    for (const NoteFileAttachment& a : attachments) {
      out << YAML::BeginMap;
      out << YAML::Key << "id" << YAML::Value << a.id;
      out << YAML::Key << "file" << YAML::Value << a.file;
      out << YAML::Key << "name" << YAML::Value << a.name;
      out << YAML::Key << "mime" << YAML::Value << a.mime;
      if (a.durationMs) out << YAML::Key << "durationMs" << YAML::Value << *a.durationMs;
      out << YAML::Key << "created" << YAML::Value << isoTimestamp(a.createdAt);
      out << YAML::Key << "updated" << YAML::Value << isoTimestamp(a.updatedAt);
      out << YAML::EndMap;
    }
    out << YAML::EndSeq;
  }
  out << YAML::EndMap;
  return joinFrontMatter(out, body);
}

std::string noteFileTitle(const SyncNote& note) {
  std::string title = text::noteTitle(note.body);
  if (title.empty() && isSermonKind(note.kind))
    title = note.source ? *note.source
                        : (note.kind == kSermonPreached ? "Sermão pregado" : "Sermão ouvido");
  return title;
}

std::string noteFileStem(const SyncNote& note) {
  const std::string day = note.eventDate ? *note.eventDate : localIsoDate(note.createdAt);
  std::string passage = passageText(note);
  // A colon is not allowed in Windows file names, so "8:1-4" becomes "8.1-4" before the name is
  // assembled.
  for (char& c : passage)
    if (c == ':') c = '.';
  const std::string title = firstWords(noteFileTitle(note));
  return safeFileName(day + " " + passage + (title.empty() ? "" : " " + title), "Nota");
}

// The length is counted in UTF-16 units but the scan runs over UTF-8 bytes, so the multi-byte
// control characters are matched by their byte sequences. C2 A0, the no-break space, passes
// because A0 is outside the C1 range. substr shortens itself at the end of the id, so the
// three-byte comparisons need no bounds check.
bool isNoteFileId(std::string_view id) {
  if (id.empty() || text::utf16Length(id) > 64) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const auto c = static_cast<unsigned char>(id[i]);
    if (c < 0x20 || c == 0x7F) return false;
    // U+0080-U+009F are C2 80-9F; U+2028 and U+2029 are E2 80 A8-A9.
    if (c == 0xC2 && i + 1 < id.size() && static_cast<unsigned char>(id[i + 1]) < 0xA0)
      return false;
    if (id.substr(i, 3) == "\xE2\x80\xA8" || id.substr(i, 3) == "\xE2\x80\xA9") return false;
  }
  return true;
}

// Checks form only, not meaning: "book: 999" comes back as 999, and `date` and `verses` stay as
// text. Fields are read in this order, which decides the error reported when several are
// malformed.
NoteFileFields noteFileFields(const YAML::Node& map) {
  NoteFileFields f;
  f.id = scalar(map, "id");
  f.kind = scalar(map, "kind");
  f.ref = scalar(map, "ref");
  f.book = wholeNumber(map, "book");
  f.chapter = wholeNumber(map, "chapter");
  f.verses = scalar(map, "verses");
  f.created = instant(map, "created");
  f.updated = instant(map, "updated");
  f.date = scalar(map, "date");
  f.preacher = scalar(map, "preacher");
  f.place = scalar(map, "place");
  const YAML::Node list = map["attachments"];
  if (list && !list.IsNull()) {
    if (!list.IsSequence()) throw FrontMatterError("o campo “attachments” não é uma lista");
    for (const YAML::Node& item : list) {
      if (!item.IsMap()) throw FrontMatterError("um item de “attachments” não tem campos");
      NoteFileAttachment a;
      // Missing texts become "" and missing times 0, so a caller cannot tell them from values
      // written that way; only durationMs keeps its absence.
      a.id = scalar(item, "id").value_or("");
      a.file = scalar(item, "file").value_or("");
      a.name = scalar(item, "name").value_or("");
      a.mime = scalar(item, "mime").value_or("");
      a.durationMs = wholeNumber(item, "durationMs");
      a.createdAt = instant(item, "created").value_or(0);
      a.updatedAt = instant(item, "updated").value_or(0);
      f.attachments.push_back(std::move(a));
    }
  }
  return f;
}

// Finds targets by scanning for "](", so image links count too. The ranges are byte offsets into
// `body`, in ascending order and without overlap: "[x](a.md)" gives {4, 8}.
std::vector<BodyLink> bodyLinks(std::string_view body) {
  std::vector<BodyLink> links;
  std::size_t at = 0;
  while ((at = body.find("](", at)) != std::string_view::npos) {
    const std::size_t start = at + 2;
    // Moving past the "](" first means each `continue` below resumes after it and the loop cannot
    // stall.
    at = start;
    if (start < body.size() && body[start] == '<') {
      // In the angle-bracket form spaces belong to the target, and the range leaves the brackets
      // out: "[x](<a b.md>)" gives {5, 11}. A line break before ">" means it is not a link.
      const std::size_t close = body.find_first_of(">\n", start + 1);
      if (close == std::string_view::npos || body[close] != '>') continue;
      links.push_back({start + 1, close});
      at = close;
      continue;
    }
    std::size_t end = start;
    while (end < body.size() && body[end] != ')' && body[end] != ' ' && body[end] != '\n' &&
           body[end] != '\t')
      ++end;
    // A space or tab may end the target, since a link title can follow it. An empty target, or one
    // cut off by a line break or the end of the body, is skipped.
    if (end == start || end == body.size() || body[end] == '\n') continue;
    links.push_back({start, end});
    at = end;
  }
  return links;
}

bool isAddressTarget(std::string_view target) {
  if (target.starts_with("#")) return true;
  if (target.starts_with("//")) return true;
  const std::size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;  // "C:\..." is a file
  // The text before the colon must look like a URI scheme: a letter, then letters, digits, "+",
  // "-" or ".". A file name such as "Romanos 8:1.md" fails at the space and counts as a file.
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = target[i];
    const bool ok = std::isalpha(static_cast<unsigned char>(c)) ||
                    (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' ||
                               c == '-' || c == '.'));
    if (!ok) return false;
  }
  std::string scheme(target.substr(0, colon));
  // Lowercased so that "FILE:" is recognized like "file:". The unsigned char casts matter because
  // the ctype functions are undefined for negative values.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme != "file";
}

}  // namespace kalamo::data
