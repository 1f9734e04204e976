/*
 * Prepares translations for display: versionDescriptor() gives one its label and language name,
 * and groupByLanguage() gathers descriptors into ordered language groups. Both rely on the fixed
 * tables below, which are scanned in order. An id or language code absent from them falls back to
 * the translation's own name or to the bare code. Items keep the order in which they were passed,
 * so any sorting inside a group has to happen before the call.
 */
#include "data/packs/version_descriptor.h"

#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "data/packs/portuguese_collation.h"
#include "text/utf16.h"

namespace kalamo::data {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// The declared size must follow the rows: one row too many does not compile, and one too few
// leaves an empty pair that an empty id would match. These labels are used whole, even beyond the
// 22 units allowed to other names; the one for tft has 24.
constexpr std::array<Pair, 64> kShortLabels = {{
    {"livre", "Bíblia Livre"},
    {"bpm", "Bíblia Mundial"},
    {"onbv", "Nova Bíblia Viva"},
    {"blt", "Livre p/ Todos (NT)"},
    {"tft", "Trad. p/ Tradutores (NT)"},
    {"almeida", "Almeida 1911 (antiga)"},
    {"ara", "ARA"},
    {"nvi", "NVI"},
    {"arc", "ARC"},
    {"acf", "ACF"},
    {"kja", "KJA"},
    {"tb", "Trad. Brasileira"},
    {"web", "WEB"},
    {"kjv", "KJV"},
    {"bsb", "BSB"},
    {"asv", "ASV"},
    {"dra", "Douay-Rheims"},
    {"ylt", "Young's Literal"},
    {"gnv", "Geneva 1599"},
    {"fbv", "Free Bible Version"},
    {"rv1909", "RV 1909"},
    {"bll", "Biblia Libre (Latam)"},
    {"blm", "Biblia Libre (Mundo)"},
    {"vbl", "Versión Biblia Libre"},
    {"nbv", "Nueva Biblia Viva"},
    {"bes", "Español Sencillo"},
    {"pdt", "Palabra de Dios para ti"},
    {"lsg", "Louis Segond"},
    {"sbl", "Bible libre"},
    {"ncl", "Néo-Crampon Libre"},
    {"luther1912", "Luther 1912"},
    {"elo", "Elberfelder (Darby)"},
    {"schlachter1951", "Schlachter 1951"},
    {"giovanni", "Diodati"},
    {"riveduta", "Riveduta"},
    {"sse", "SSE 1569"},
    {"rv1858", "RV 1858"},
    {"martin", "Martin"},
    {"darby", "Darby"},
    {"luther1545", "Lutero"},
    {"elberfelder1905", "Elberfelder"},
    {"vulgate", "Vulgata"},
    {"tischendorf", "Tischendorf"},
    {"moderngreek", "Grego moderno"},
    {"codex", "WLC (Leningrado)"},
    {"aleppo", "Códice de Alepo"},
    {"peshitta", "Peshitta"},
    {"synodal", "Sinodal"},
    {"ukrogienko", "Ogienko"},
    {"polgdanska", "Gdańsk"},
    {"bkr", "BKR"},
    {"karoli", "Károli"},
    {"statenvertaling", "Statenvertaling"},
    {"swedish", "Sueca 1917"},
    {"danish", "Dinamarquesa"},
    {"bibelselskap", "Norueguesa 1930"},
    {"pyharaamattu1933", "Pyhä Raamattu"},
    {"cus", "União (simplificado)"},
    {"cut", "União (tradicional)"},
    {"japbungo", "Bungo"},
    {"korean", "Coreana"},
    {"vietnamese", "Vietnamita"},
    {"swahili", "Suaíli"},
    {"tagalog", "Ang Dating"},
}};

// Codes match whole and case-sensitively: "zh-Hans" is found, while plain "zh" is not and would be
// shown as "zh".
constexpr std::array<Pair, 28> kLanguageNames = {{
    {"pt", "Português"},
    {"en", "Inglês"},
    {"it", "Italiano"},
    {"es", "Espanhol"},
    {"fr", "Francês"},
    {"de", "Alemão"},
    {"la", "Latim"},
    {"grc", "Grego bíblico (koiné)"},
    {"el", "Grego moderno"},
    {"hbo", "Hebraico bíblico"},
    {"syc", "Siríaco (aramaico)"},
    {"ru", "Russo"},
    {"uk", "Ucraniano"},
    {"pl", "Polonês"},
    {"cs", "Tcheco"},
    {"hu", "Húngaro"},
    {"nl", "Holandês"},
    {"sv", "Sueco"},
    {"da", "Dinamarquês"},
    {"no", "Norueguês"},
    {"fi", "Finlandês"},
    {"zh-Hans", "Chinês (simplificado)"},
    {"zh-Hant", "Chinês (tradicional)"},
    {"ja", "Japonês"},
    {"ko", "Coreano"},
    {"vi", "Vietnamita"},
    {"sw", "Suaíli"},
    {"tl", "Tagalo"},
}};

// Languages whose groups come first, in this order.
constexpr std::array<std::string_view, 6> kLeadingLanguages = {"pt", "en", "it", "es", "fr", "de"};

// The returned view points into a constant table, so it stays valid for the whole run. The first
// matching row wins.
template <std::size_t N>
std::optional<std::string_view> lookup(const std::array<Pair, N>& table, std::string_view key) {
  for (const auto& [k, v] : table)
    if (k == key) return v;
  return std::nullopt;
}

// Gives 0 for pt up to 5 for de. An unlisted language gets 6, the array size, which puts it after
// all the listed ones and level with the other unlisted ones.
std::size_t leadingRank(std::string_view lang) {
  const auto it = std::find(kLeadingLanguages.begin(), kLeadingLanguages.end(), lang);
  return static_cast<std::size_t>(it - kLeadingLanguages.begin());
}

}  // namespace

std::optional<std::string_view> shortLabel(std::string_view id) { return lookup(kShortLabels, id); }

// Copies the result into a string, so it does not depend on the lifetime of the code passed in.
std::string languageName(std::string_view code) {
  return std::string(lookup(kLanguageNames, code).value_or(code));
}

VersionDescriptor versionDescriptor(const TranslationInfo& info) {
  VersionDescriptor d;
  d.id = info.id;
  // The table label wins whatever the name's length. Otherwise a name of 22 units stays whole, and
  // one of 23 is cut to 21 plus an ellipsis, written as UTF-8 bytes and worth one unit, so the
  // label still fits in 22.
  if (const auto label = shortLabel(info.id))
    d.label = std::string(*label);
  else if (text::utf16Length(info.name) > 22)
    d.label = text::utf16Prefix(info.name, 21) + "\xE2\x80\xA6";
  else
    d.label = info.name;
  d.name = info.name;
  d.lang = info.lang;
  d.langName = languageName(info.lang);
  d.direction = info.direction;
  return d;
}

// Creates a group when its language first appears, so no group is empty and no language has two.
// An empty input gives no groups.
std::vector<LanguageGroup> groupByLanguage(const std::vector<VersionDescriptor>& descriptors) {
  std::vector<LanguageGroup> groups;
  for (const VersionDescriptor& d : descriptors) {
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const LanguageGroup& g) { return g.lang == d.lang; });
    if (it == groups.end()) {
      groups.push_back(LanguageGroup{d.lang, languageName(d.lang), {}});
      // push_back may reallocate and invalidate the iterator, so it is pointed again at the new
      // last group before use.
      it = groups.end() - 1;
    }
    it->items.push_back(d);
  }
  // Groups arriving as la, pt, el, en leave as pt, en, el, la: ranks 0 and 1 go first, then the
  // two of rank 6 by name, "Grego moderno" before "Latim". Being stable, the sort keeps
  // first-appearance order for names that compare equal.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const LanguageGroup& a, const LanguageGroup& b) {
                     const std::size_t ra = leadingRank(a.lang);
                     const std::size_t rb = leadingRank(b.lang);
                     if (ra != rb) return ra < rb;
                     // Equal ranks below 6 mean the same language, so neither side comes first;
                     // the comparison must answer false for equals to be a valid ordering.
                     if (ra < kLeadingLanguages.size()) return false;
                     // Orders by the displayed name, not the code: nl ("Holandês") comes before ja
                     // ("Japonês").
                     return comparePortuguese(a.langName, b.langName) < 0;
                   });
  return groups;
}

void to_json(nlohmann::json& j, const VersionDescriptor& d) {
  j = nlohmann::json{{"id", d.id},     {"label", d.label},       {"name", d.name},
                     {"lang", d.lang}, {"langName", d.langName}, {"direction", d.direction}};
}

// The items array is written through the VersionDescriptor overload above, so a field added there
// also appears inside every group.
void to_json(nlohmann::json& j, const LanguageGroup& g) {
  j = nlohmann::json{{"lang", g.lang}, {"langName", g.langName}, {"items", g.items}};
}

}  // namespace kalamo::data
