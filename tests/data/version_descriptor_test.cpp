// Naming translations to the user: labels, language names and grouping by language.

#include "data/packs/version_descriptor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kalamo::data {
namespace {

using ::testing::ElementsAre;

// Direction is fixed at ltr, even for hbo, because only the English descriptor has it checked.
TranslationInfo info(std::string id, std::string lang, std::string name) {
  TranslationInfo t;
  t.id = std::move(id);
  t.lang = std::move(lang);
  t.name = std::move(name);
  t.direction = "ltr";
  return t;
}

// A known id has its own short label, which is not cut: the one for tft is 24 units long. Other
// names stay whole up to 22 units; longer ones keep 21 and gain an ellipsis. Units are UTF-16, so
// an accented letter counts as one. In the last case the pair fills units 21 and 22, so the cut
// falls back to 20.
TEST(VersionDescriptor, LabelIsTheShortLabelOrTheNameCutAfter21Units) {
  struct Case {
    std::string id, name, label;
  };
  for (const Case& c : std::vector<Case>{
           {"livre", "Bíblia Livre (BLIVRE)", "Bíblia Livre"},
           {"tft", "Tradução para Tradutores", "Trad. p/ Tradutores (NT)"},
           {"xyz", "Vinte e dois de tamanho", "Vinte e dois de taman…"},  // 23 units
           {"xyz", "Vinte e dois caractere", "Vinte e dois caractere"},   // exactly 22
           {"xyz", "Versão Ação Coração Ótima", "Versão Ação Coração Ó…"},
           // A surrogate pair straddling the cut is left out whole.
           {"xyz", "Vinte caracteres aqu\U0001D11E resto", "Vinte caracteres aqu…"},
       }) {
    EXPECT_EQ(versionDescriptor(info(c.id, "pt", c.name)).label, c.label) << c.name;
  }
}

TEST(VersionDescriptor, LanguageNamesInPortuguese) {
  EXPECT_EQ(versionDescriptor(info("codex", "hbo", "WLC")).langName, "Hebraico bíblico");
  EXPECT_EQ(languageName("zh-Hant"), "Chinês (tradicional)");
  // A language code without a known name is shown as the code itself.
  EXPECT_EQ(languageName("xx"), "xx");
  const nlohmann::json j = versionDescriptor(info("web", "en", "World English Bible"));
  // Equality covers the whole object, so an extra or missing key fails too.
  EXPECT_EQ(j, (nlohmann::json{{"id", "web"},
                               {"label", "WEB"},
                               {"name", "World English Bible"},
                               {"lang", "en"},
                               {"langName", "Inglês"},
                               {"direction", "ltr"}}));
}

// Nine descriptors give eight groups, since web and kjv share en. The order follows the Portuguese
// names and not the codes: by code, el would come before grc.
TEST(VersionDescriptor, GroupsLeadingLanguagesFirstThenByPortugueseName) {
  std::vector<VersionDescriptor> descriptors;
  for (const auto& [id, lang] :
       std::vector<std::pair<std::string, std::string>>{{"vulgate", "la"},
                                                        {"moderngreek", "el"},
                                                        {"tischendorf", "grc"},
                                                        {"luther1912", "de"},
                                                        {"web", "en"},
                                                        {"swedish", "sv"},
                                                        {"livre", "pt"},
                                                        {"kjv", "en"},
                                                        {"codex", "hbo"}})
    descriptors.push_back(versionDescriptor(info(id, lang, id)));
  std::vector<std::string> langs;
  for (const LanguageGroup& g : groupByLanguage(descriptors)) langs.push_back(g.lang);
  // Grego bíblico < Grego moderno < Hebraico bíblico < Latim < Sueco.
  EXPECT_THAT(langs, ElementsAre("pt", "en", "de", "grc", "el", "hbo", "la", "sv"));
  // Index 1 relies on the order checked just above. The group is copied because the vector it
  // comes from is a temporary that dies at the end of this statement.
  const auto english = groupByLanguage(descriptors)[1];
  EXPECT_EQ(english.langName, "Inglês");
  ASSERT_EQ(english.items.size(), 2u);
  // Neither id nor label sorts the items: web arrived before kjv and stays ahead of it.
  EXPECT_EQ(english.items[0].id, "web");  // incoming order kept
}

}  // namespace
}  // namespace kalamo::data
