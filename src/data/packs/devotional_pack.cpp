/*
 * Turns rows of a pack's `readings` table into readings ready to be shown, read aloud or written
 * as JSON. forDay settles the language, runs one query, then builds both references and unpacks
 * the JSON columns of each row, reporting malformed ones through PackSource. devotionalsForDay
 * repeats this over several packs and keeps those with something to show. No readings are kept
 * between calls, so a repeated call queries the database again.
 */
#include "data/packs/devotional_pack.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "text/books.h"
#include "text/reference.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

// Strips spaces and tabs only, so other white space stays. Text made of nothing else gives an
// empty string.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Languages in which formatReference names books; others get Portuguese names.
std::string_view referenceLanguage(std::string_view lang) {
  if (lang == "pt" || lang == "en" || lang == "it" || lang == "es") return lang;
  return "pt";
}

// Needs r.book, r.chapter and r.verse already filled. A verse without a chapter is left out, so
// the reference then names the book alone. With a start verse of 5 and no end, the range becomes 5
// to 5, a single verse.
std::string referenceOf(const DevotionalReading& r, const std::optional<std::int64_t>& verseEnd,
                        std::string_view lang = "pt") {
  if (!r.book || !text::isKnownBook(*r.book)) return {};
  text::PassageRef ref;
  ref.book = *r.book;
  ref.chapter = r.chapter;
  if (r.chapter && r.verse) {
    ref.verseStart = *r.verse;
    ref.verseEnd = verseEnd ? static_cast<int>(*verseEnd) : *r.verse;
  }
  return text::formatReference(ref, lang);
}

// Keeps an absent value absent instead of turning it into 0, which referenceOf would take for a
// real number.
std::optional<int> narrow(const std::optional<std::int64_t>& v) {
  if (!v) return std::nullopt;
  return static_cast<int>(*v);
}

}  // namespace

// source_ is declared before info_, so it is initialised first and reads info.id while info is
// still whole. Swapping the two members would hand it an id already moved away.
DevotionalPack::DevotionalPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info)
    : source_(std::move(db), info.id), info_(std::move(info)) {}

std::string DevotionalPack::author() const { return info_.metaValue("author"); }

// Splits "en, pt,,es" into en, pt and es, dropping blank pieces. A key that is present but blank
// gives an empty list, not the "en" of a missing key.
std::vector<std::string> DevotionalPack::languages() const {
  const auto it = info_.meta.find("languages");
  if (it == info_.meta.end()) return {"en"};
  std::vector<std::string> out;
  std::string_view rest = it->second;
  while (true) {
    const auto comma = rest.find(',');
    // For the last piece comma is npos, and substr(0, npos) takes all that remains.
    std::string piece = trimmed(rest.substr(0, comma));
    if (!piece.empty()) out.push_back(std::move(piece));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

std::vector<DevotionalReading> DevotionalPack::forDay(int month, int day, const std::string& lang) {
  const std::vector<std::string> langs = languages();
  // The comparison is exact: "pt-BR" does not match a listed "pt" and falls back to English.
  const std::string chosen =
      std::find(langs.begin(), langs.end(), lang) != langs.end() ? lang : "en";
  // Descending text order puts "morning" before "evening"; id settles the order within a period.
  const json rows = source_.all(
      "SELECT id, lang, period, book, chapter, verse_start, verse_end, epigraph, paragraphs, "
      "verses FROM readings WHERE month = ? AND day = ? AND lang = ? ORDER BY period DESC, id",
      {month, day, chosen});
  const std::string author = this->author();
  std::vector<DevotionalReading> out;
  out.reserve(rows.size());
  const PackSource& s = source_;
  for (const json& row : rows) {
    DevotionalReading r;
    r.id = s.integer(row, "id");
    r.period = s.text(row, "period");
    r.lang = s.text(row, "lang");
    r.epigraph = s.text(row, "epigraph");
    r.book = narrow(s.optionalInteger(row, "book"));
    r.chapter = narrow(s.optionalInteger(row, "chapter"));
    r.verse = narrow(s.optionalInteger(row, "verse_start"));
    // Must come after book, chapter and verse are set, since referenceOf reads them from r.
    r.reference = referenceOf(r, s.optionalInteger(row, "verse_end"));
    r.spokenReference =
        referenceOf(r, s.optionalInteger(row, "verse_end"), referenceLanguage(r.lang));
    const std::string what = " da leitura " + std::to_string(r.id);
    const json paragraphs = s.document(row, "paragraphs", "paragraphs" + what);
    if (!paragraphs.is_array()) s.broken("paragraphs" + what + " não é uma lista");
    for (const json& p : paragraphs) {
      if (!p.is_string()) s.broken("paragraphs" + what + " tem um item que não é texto");
      r.paragraphs.push_back(p.get<std::string>());
    }
    const json verses = s.document(row, "verses", "verses" + what);
    // A null is accepted here, unlike for paragraphs, and means no quoted paragraphs: looping over
    // a null json runs zero times.
    if (!verses.is_array() && !verses.is_null()) s.broken("verses" + what + " não é uma lista");
    for (const json& v : verses) {
      if (!v.is_number_integer()) s.broken("verses" + what + " tem um índice que não é inteiro");
      r.verseIndexes.push_back(v.get<int>());
    }
    r.work = info_.name;
    r.author = author;
    r.attribution = info_.attribution;
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<DayDevotional> devotionalsForDay(
    const std::vector<std::shared_ptr<DevotionalPack>>& packs, int month, int day,
    const std::string& lang) {
  std::vector<DayDevotional> out;
  for (const auto& pack : packs) {
    std::vector<DevotionalReading> readings = pack->forDay(month, day, lang);
    if (readings.empty()) continue;
    out.push_back(DayDevotional{pack->id(), pack->name(), pack->author(), std::move(readings)});
  }
  return out;
}

std::shared_ptr<DevotionalPack> pickDevotional(
    const std::vector<std::shared_ptr<DevotionalPack>>& packs, const std::string& id) {
  for (const auto& pack : packs)
    if (pack->id() == id) return pack;
  return packs.empty() ? nullptr : packs.front();
}

namespace {
// Both branches must be json for the conditional to compile. The null keeps the key in the output,
// so a client sees the same keys for every reading.
json optionalJson(const std::optional<int>& v) { return v ? json(*v) : json(nullptr); }
}  // namespace

// The end verse has no key of its own; it shows only inside the two reference strings.
void to_json(json& j, const DevotionalReading& r) {
  j = json{{"id", r.id},
           {"period", r.period},
           {"lang", r.lang},
           {"epigraph", r.epigraph},
           {"reference", r.reference},
           {"spokenReference", r.spokenReference},
           {"book", optionalJson(r.book)},
           {"chapter", optionalJson(r.chapter)},
           {"verse", optionalJson(r.verse)},
           {"paragraphs", r.paragraphs},
           {"verseIndexes", r.verseIndexes},
           {"work", r.work},
           {"author", r.author},
           {"attribution", r.attribution}};
}

void to_json(json& j, const DayDevotional& d) {
  j = json{{"id", d.id}, {"name", d.name}, {"author", d.author}, {"readings", d.readings}};
}

}  // namespace kalamo::data
