#pragma once
// The fixed book catalogue (82 books, ids 1-84 without 72 and 83) and the resolution of what a
// user types ("I Co", "Primeira Coríntios", "gene", "Song of Songs") to a catalogue id.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalamo::text {

struct BookNames {
  std::string_view pt;
  std::string_view en;
  std::string_view it;
  std::string_view es;
};

struct BookInfo {
  int id = 0;
  std::string_view testament;  // "OT", "NT" or "DC"
  BookNames names;
  std::vector<std::string_view> abbrevs;  // lower case, in catalogue order

  // The name in `lang` ("pt", "en", "it", "es"); any other language gets the Portuguese name.
  std::string_view name(std::string_view lang = "pt") const;
};

// Every book, by ascending id.
const std::vector<BookInfo>& allBooks();

// Throws std::range_error "Livro desconhecido: {id}" for an id outside the catalogue.
const BookInfo& bookInfo(std::int64_t id);
bool isKnownBook(std::int64_t id);

// The lookup key of a name or abbreviation: lower case, without diacritics, letters and digits
// only ("Cantares de Salomão" -> "cantaresdesalomao").
std::string bookKey(std::string_view text);

// The lookup key map (every abbreviation and name of every book), sorted by key.
const std::vector<std::pair<std::string, int>>& bookKeyMap();

// The book a user's text names, or none. `lang` ("pt", "en", "it", "es" or empty for none) only
// switches the few keys that mean another book in that language ("jn" is John in English).
std::optional<int> resolveBook(std::string_view text, std::string_view lang = {});

void to_json(nlohmann::json& j, const BookInfo& book);

}  // namespace kalamo::text
