/*
 * Builds the JSON documents that the sync tests parse and merge. validDocument() returns fixed
 * values that tests alter one field at a time and also compare literally, so its numbers and key
 * order are part of what those tests expect. RandomSyncDocuments::next() draws a kind for each
 * record, calls the builder of that kind, and the builder passes its record through stamped() for
 * the two sync times. All draws come from one generator, so a seed repeats its documents only
 * while the number and order of draws stay the same.
 */
#pragma once
// Sync documents for the sync tests: one valid record of every kind, and seeded random documents
// whose records are valid by construction and whose identities come from small pools, so that
// documents collide with each other and with themselves.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace kalamo::testing {

using nlohmann::ordered_json;

// The keys stand in the order in which the writer puts them, and tests match the quoted record
// text against it. Each call returns a new value, so a caller may change its copy freely.
inline ordered_json validNoteRecord() {
  return {{"id", "n-1"},      {"book", 43},           {"chapter", 3},
          {"verseStart", 16}, {"verseEnd", 17},       {"body", "Amor de Deus"},
          {"kind", "note"},   {"eventDate", nullptr}, {"source", nullptr},
          {"createdAt", 100}, {"updatedAt", 200},     {"deletedAt", nullptr}};
}

// Each list value has one more pair of braces than its record, which makes it an array with one
// object. Fields that depend on each other agree: verseEnd is not below verseStart, the text
// mark's end lies after its start, and its lineStyle goes with "underline". The ink's data is a
// string holding JSON text, not a nested object.
inline ordered_json validDocument() {
  return {
      {"format", "kalamo-sync"},
      {"version", 1},
      {"exportedAt", 1234},
      {"notes", {validNoteRecord()}},
      {"marks",
       {{{"book", 19},
         {"chapter", 23},
         {"verse", 1},
         {"style", "highlight"},
         {"color", "yellow"},
         {"updatedAt", 5},
         {"deletedAt", nullptr}}}},
      {"textMarks",
       {{{"id", "t-1"},
         {"book", 45},
         {"chapter", 8},
         {"verse", 28},
         {"translationId", "ara"},
         {"start", 5},
         {"end", 12},
         {"quote", "todas as coisas"},
         {"style", "underline"},
         {"color", "blue"},
         {"lineStyle", "wavy"},
         {"updatedAt", 6},
         {"deletedAt", nullptr}}}},
      {"inks",
       {{{"id", "k-1"},
         {"book", 1},
         {"chapter", 1},
         {"verse", 1},
         {"kind", "pen"},
         {"color", "#AA00ff"},
         {"width", 2.5},
         {"data", R"({"pts":[[1,2,50],[3,4,60]]})"},
         {"updatedAt", 7},
         {"deletedAt", nullptr}}}},
      {"prefs",
       {{{"key", "reading_theme"}, {"value", "sepia"}, {"updatedAt", 8}, {"deletedAt", nullptr}}}},
      {"plans",
       {{{"planId", "bible-in-a-year"},
         {"startedOn", "2026-01-01"},
         {"updatedAt", 9},
         {"deletedAt", nullptr}}}},
      {"planDays",
       {{{"planId", "bible-in-a-year"},
         {"day", 3},
         {"readOn", "2026-01-03"},
         {"updatedAt", 10},
         {"deletedAt", nullptr}}}},
      {"attachments",
       {{{"id", "abcdef0123456789"},
         {"kind", "image"},
         {"mime", "image/png"},
         {"name", "foto.png"},
         {"size", 2048},
         {"durationMs", nullptr},
         {"sha256", std::string(64, 'a')},
         {"createdAt", 11},
         {"updatedAt", 12},
         {"deletedAt", nullptr}}}},
  };
}

// Random valid documents. Timestamps are 2 * k + parity, so two generators with different
// parities never give one identity the same `updatedAt` (two devices never write the same
// instant), while records inside one document may repeat an identity.
class RandomSyncDocuments {
 public:
  // `parity` is meant to be 0 or 1 and shifts each updatedAt; it has no influence on the draws.
  explicit RandomSyncDocuments(std::uint32_t seed, int parity = 0) : rng_(seed), parity_(parity) {}

  // `records` is the total over all lists, not a count for each. A further call continues the
  // random sequence, so it gives a different document with ids from the same pools.
  ordered_json next(int records) {
    ordered_json doc = {{"format", "kalamo-sync"}, {"version", 1}, {"exportedAt", 1}};
    // Creates the lists up front, in the file's key order. A list that receives no record then
    // appears as an empty array instead of being absent.
    for (const char* list :
         {"notes", "marks", "textMarks", "inks", "prefs", "plans", "planDays", "attachments"})
      doc[list] = ordered_json::array();
    for (int i = 0; i < records; ++i) {
      // pick(8) gives 0 to 7; 7 falls to the default branch, so the eight kinds are equally
      // likely.
      switch (pick(8)) {
        case 0:
          doc["notes"].push_back(note());
          break;
        case 1:
          doc["marks"].push_back(mark());
          break;
        case 2:
          doc["textMarks"].push_back(textMark());
          break;
        case 3:
          doc["inks"].push_back(ink());
          break;
        case 4:
          doc["prefs"].push_back(pref());
          break;
        case 5:
          doc["plans"].push_back(plan());
          break;
        case 6:
          doc["planDays"].push_back(planDay());
          break;
        default:
          doc["attachments"].push_back(attachment());
          break;
      }
    }
    return doc;
  }

 private:
  // Uniform over 0 to n - 1, so n must be at least 1. The distribution includes both ends, hence
  // the n - 1. pick(2) serves as a coin toss.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  // Returns a reference into `items`, which must not be empty. With a braced list the vector is a
  // temporary that dies at the end of the full expression, so callers copy the element within it.
  // T has to be named there, as it cannot be deduced from a braced list.
  template <class T>
  const T& oneOf(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(pick(static_cast<int>(items.size())))];
  }

  ordered_json stamped(ordered_json record) {
    // Gives even times 0 to 78 with parity 0 and odd times 1 to 79 with parity 1: a draw of 7
    // becomes 14 or 15. With only 40 values, equal times within one generator are common, which
    // exercises ties.
    record["updatedAt"] = 2 * pick(40) + parity_;
    // About one record in four becomes a tombstone. Its deletion time is drawn separately and need
    // not match updatedAt.
    record["deletedAt"] = pick(4) == 0 ? ordered_json(pick(1000)) : ordered_json(nullptr);
    return record;
  }

  // Joins n words with single spaces; n = 0 gives an empty string, which note() uses for empty
  // bodies. The pool mixes accents and scripts so that text of several byte lengths passes through
  // the file and the database.
  std::string words(int n) {
    static const std::vector<std::string> pool = {"graça", "fé", "amor",  "Cristo", "paz",
                                                  "ação",  "神", "λόγος", "luz",    "vida"};
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + oneOf(pool);
    return out;
  }

  ordered_json note() {
    // Drawn first because verseEnd is built on it: a start of 5 and a draw of 2 give verses 5 to
    // 7, so the range cannot run backwards. The kind is drawn early too, since only the sermon
    // kinds get an event date.
    const int start = 1 + pick(5);
    const std::string kind = oneOf<std::string>({"note", "sermon_heard", "sermon_preached"});
    return stamped(
        {{"id", "note-" + std::to_string(pick(12))},
         {"book", 1 + pick(66)},
         {"chapter", 1 + pick(3)},
         {"verseStart", start},
         {"verseEnd", start + pick(3)},
         {"body", words(pick(6))},
         {"kind", kind},
         {"eventDate", kind == "note" ? ordered_json(nullptr)
                                      : ordered_json("2025-03-0" + std::to_string(1 + pick(9)))},
         {"source", pick(2) ? ordered_json(nullptr) : ordered_json(words(2))},
         {"createdAt", pick(100)}});
  }
  // Marks have no id. Two books, three verses and two styles give 12 combinations, so a document
  // of some size repeats them.
  ordered_json mark() {
    return stamped({{"book", 40 + pick(2)},
                    {"chapter", 1},
                    {"verse", 1 + pick(3)},
                    {"style", oneOf<std::string>({"highlight", "underline"})},
                    {"color", oneOf<std::string>({"yellow", "green", "blue", "pink", "purple"})}});
  }
  ordered_json textMark() {
    // The end is at least start + 1, because a mark whose end equals its start is refused.
    const int start = pick(20);
    ordered_json r = {{"id", "tm-" + std::to_string(pick(12))},
                      {"book", 43},
                      {"chapter", 3},
                      {"verse", 16},
                      {"translationId", oneOf<std::string>({"ara", "kjv"})},
                      {"start", start},
                      {"end", start + 1 + pick(10)},
                      {"quote", words(1 + pick(2))},
                      {"style", oneOf<std::string>({"highlight", "underline"})},
                      {"color", "green"}};
    // A line style on a highlight would be refused, so only underlines may get one, and about half
    // do. The second draw happens only for underlines, and the field is added before stamped()
    // appends the times.
    if (r["style"] == "underline" && pick(2))
      r["lineStyle"] = oneOf<std::string>({"double", "wavy", "dashed"});
    return stamped(r);
  }
  ordered_json ink() {
    // One draw decides both kind and data, so that a pen gets points and a sticker gets its own
    // shape.
    const bool pen = pick(2);
    return stamped({{"id", "ink-" + std::to_string(pick(12))},
                    {"book", 1 + pick(66)},
                    {"chapter", 1},
                    {"verse", 1 + pick(9)},
                    {"kind", pen ? "pen" : "sticker"},
                    {"color", oneOf<std::string>({"#112233", "#ABCDEF"})},
                    {"width", oneOf<double>({0.5, 2, 3.25, 40})},
                    {"data", pen ? R"({"pts":[[0,0,10],[5,-7,90]]})"
                                 : R"({"k":"heart","x":10,"y":20,"s":40,"r":-30})"}});
  }
  ordered_json pref() {
    return stamped(
        {{"key", oneOf<std::string>({"reading_theme", "last_ref", "hymnal", "reading_mode"})},
         {"value", words(1)}});
  }
  // One digit is appended to "2026-02-1", giving the 10th to the 19th, always with a two-digit
  // day.
  ordered_json plan() {
    return stamped({{"planId", oneOf<std::string>({"bible-in-a-year", "nt-90", "psalms-30"})},
                    {"startedOn", "2026-02-1" + std::to_string(pick(10))}});
  }
  // pick(9) ends at the 28th, the last day of February 2026; a tenth value would make a date that
  // does not exist.
  ordered_json planDay() {
    return stamped({{"planId", oneOf<std::string>({"bible-in-a-year", "nt-90"})},
                    {"day", 1 + pick(6)},
                    {"readOn", "2026-02-2" + std::to_string(pick(9))}});
  }
  ordered_json attachment() {
    // Kind, mime and duration all follow this one draw, so only audio has a duration. The sha256
    // is one lowercase hex digit repeated 64 times, which satisfies the length and alphabet rules
    // without hashing anything.
    const bool audio = pick(2);
    return stamped({{"id", "attach" + std::to_string(pick(12))},
                    {"kind", audio ? "audio" : "image"},
                    {"mime", audio ? "audio/mp4" : "image/jpeg"},
                    {"name", words(1)},
                    {"size", pick(100000)},
                    {"durationMs", audio ? ordered_json(pick(60000)) : ordered_json(nullptr)},
                    {"sha256", std::string(64, "0123456789abcdef"[pick(16)])},
                    {"createdAt", pick(50)}});
  }

  std::mt19937 rng_;
  int parity_;
};

}  // namespace kalamo::testing
