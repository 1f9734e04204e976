#pragma once
// The verse-of-the-day table: 366 passages, each with one to three theme words from a fixed
// vocabulary of 30. Without a chosen theme the home screen walks the table in order, one entry a
// day; with a theme it walks only the entries carrying that theme.

#include <array>
#include <cstddef>
#include <string_view>

namespace kalamo::text {

// The theme words in code-point order, which is also the order the theme picker lists them.
inline constexpr std::array<std::string_view, 30> kThemeVocabulary = {
    "alegria",      "amor",         "ansiedade", "arrependimento", "confiança", "consolo",
    "coragem",      "criação",      "descanso",  "esperança",      "família",   "força",
    "fé",           "generosidade", "gratidão",  "graça",          "humildade", "justiça",
    "louvor",       "missão",       "oração",    "palavra",        "paz",       "perdão",
    "perseverança", "proteção",     "sabedoria", "santidade",      "serviço",   "verdade"};

struct VerseThemeEntry {
  std::string_view ref;                      // Portuguese reference with a verse or verse range
  std::array<std::string_view, 3> themes{};  // unused places are empty

  std::size_t themeCount() const;
  bool hasTheme(std::string_view theme) const;
};

extern const std::array<VerseThemeEntry, 366> VERSE_THEMES;

}  // namespace kalamo::text
