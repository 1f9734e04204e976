/*
 * Reads and writes key/value preferences, with tombstones for removed ones. get, getMany, set and
 * remove work on any key and touch the table; the preference calls add checks on top and then go
 * through them. The stories seen on a date are kept as one comma-separated value under a "seen:"
 * key, which is split, extended and joined again. Values that did not change are not written by
 * markStorySeen and saveLastRead, so their rows keep their stamps.
 */
#include "data/repos/settings_repo.h"

#include <algorithm>
#include <array>

#include "data/validation_error.h"
#include "text/books.h"
#include "text/reference.h"
#include "text/spaces.h"

namespace kalamo::data {
namespace {

// The stored keys the interface may read and write (its names for them are in the comments
// of the reading preferences).
constexpr std::array<std::string_view, 17> kPrefKeys = {
    "last_ref",
    "last_version",
    "hymnal",
    "hymnal_size",
    "reading_font_scale",
    "reading_high_contrast",
    "reading_theme",
    "reading_line_height",
    "reading_measure",
    "reading_mode",
    "verse_theme",
    "annotations_hidden",
    "reading_font",
    "reading_align",
    "reading_tone",
    "reading_page_turn",
    "packs",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "seen:" + YYYY-MM-DD by shape only (the stored lists are keyed by whatever date was asked).
bool isSeenKey(std::string_view key) {
  constexpr std::string_view kPrefix = "seen:";
  if (!key.starts_with(kPrefix)) return false;
  const auto date = key.substr(kPrefix.size());
  if (date.size() != 10) return false;
  for (std::size_t i = 0; i < date.size(); ++i) {
    // Positions 4 and 7 must be dashes and the other eight digits; "2024-13-99" passes here, since
    // the calendar is not consulted.
    const bool dash = i == 4 || i == 7;
    if (dash ? date[i] != '-' : !isDigit(date[i])) return false;
  }
  return true;
}

// One to 40 ASCII letters, digits, underscores or dashes. Excluding the comma matters: ids are
// stored in a comma-separated list, and one holding a comma would come back as two.
bool isStoryId(std::string_view id) {
  if (id.empty() || id.size() > 40) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
  });
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from <= text.size()) {
    // When no comma is left, find gives npos and min turns it into the text's end, so the last
    // piece is taken too; from then passes the size and the loop ends. Empty pieces are dropped:
    // "a,,b" gives a and b, and empty text gives an empty list.
    const auto comma = std::min(text.find(',', from), text.size());
    if (comma > from) parts.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  return parts;
}

std::string joinList(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) {
    if (!text.empty()) text += ',';
    text += part;
  }
  return text;
}

}  // namespace

SettingsRepo::SettingsRepo(DatabaseClient& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

std::optional<std::string> SettingsRepo::get(const std::string& key) {
  const auto row =
      db_.get("SELECT value FROM settings WHERE key = ? AND deleted_at IS NULL", {key});
  if (!row) return std::nullopt;
  return row->at("value").get<std::string>();
}

SettingsRepo::Values SettingsRepo::getMany(const std::vector<std::string>& keys) {
  Values values;
  // Gives every asked key an entry before the query, so callers may use at() on the result even
  // for keys without a live row.
  for (const auto& key : keys) values[key] = std::nullopt;
  if (keys.empty()) return values;
  // The keys travel as a JSON array parameter; json_each keeps the statement the same for any
  // number of keys.
  const auto rows = db_.all(
      "SELECT key, value FROM settings "
      "WHERE key IN (SELECT value FROM json_each(?)) AND deleted_at IS NULL",
      {nlohmann::json(keys).dump()});
  for (const auto& row : rows)
    values[row.at("key").get<std::string>()] = row.at("value").get<std::string>();
  return values;
}

// A single upsert covers a new key, a live one and a tombstone.
void SettingsRepo::set(const std::string& key, const std::string& value) {
  const auto now = clock_();
  db_.transaction([&] {
    db_.run(
        "INSERT INTO settings (key, value, updated_at, deleted_at, change_seq) "
        "VALUES (?, ?, ?, NULL, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value, "
        "updated_at = excluded.updated_at, deleted_at = NULL, change_seq = excluded.change_seq",
        {key, value, now, db_.changes().next(now)});
  });
}

void SettingsRepo::remove(const std::string& key) {
  const auto now = clock_();
  db_.transaction([&] {
    // The deleted_at condition keeps a second removal from moving the stamps of an existing
    // tombstone.
    db_.run(
        "UPDATE settings SET value = '', updated_at = ?, deleted_at = ?, change_seq = ? "
        "WHERE key = ? AND deleted_at IS NULL",
        {now, now, db_.changes().next(now), key});
  });
}

bool SettingsRepo::isAllowedPrefKey(std::string_view key) {
  return std::find(kPrefKeys.begin(), kPrefKeys.end(), key) != kPrefKeys.end() || isSeenKey(key);
}

SettingsRepo::Values SettingsRepo::getPrefs(const std::vector<std::string>& keys) {
  std::vector<std::string> allowed;
  std::copy_if(keys.begin(), keys.end(), std::back_inserter(allowed), isAllowedPrefKey);
  return getMany(allowed);
}

// An empty string is a value like any other and is stored in a live row; only an absent value
// removes the key.
void SettingsRepo::setPref(const std::string& key, const std::optional<std::string>& value) {
  if (!isAllowedPrefKey(key)) return;
  if (value)
    set(key, *value);
  else
    remove(key);
}

std::vector<std::string> SettingsRepo::markStorySeen(const std::string& date,
                                                     const std::string& storyId) {
  // Stricter than isSeenKey, which looks at the shape alone; the date is checked before it becomes
  // part of the key.
  if (!text::isValidIsoDate(date)) throw ValidationError("Data inválida: " + date);
  if (!isStoryId(storyId)) throw ValidationError("Story inválido: " + storyId);
  const auto key = "seen:" + date;
  // A missing or removed key reads as an empty list, so the first story of a date needs no special
  // case.
  auto seen = splitList(get(key).value_or(""));
  if (std::find(seen.begin(), seen.end(), storyId) == seen.end()) {
    seen.push_back(storyId);
    set(key, joinList(seen));
  }
  return seen;
}

void SettingsRepo::saveLastRead(const std::string& ref, const std::optional<std::string>& version) {
  const std::string trimmed(text::trimSpaces(ref));
  if (trimmed.empty()) throw ValidationError("Referência vazia.");
  const auto stored = getMany({"last_ref", "last_version"});
  // An absent stored value differs from any string, so the first passage is written. A missing or
  // empty version leaves the stored one as it is.
  if (stored.at("last_ref") != trimmed) set("last_ref", trimmed);
  if (version && !version->empty() && stored.at("last_version") != *version)
    set("last_version", *version);
}

}  // namespace kalamo::data
