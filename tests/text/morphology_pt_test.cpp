/*
 * Tests a translator that turns English grammar descriptions into Portuguese, by comparing whole
 * strings. Each table row holds an English input and the exact output it must give, so wording,
 * order, case and punctuation all count. One loop runs the rows, and a wrong row prints its
 * English text while the others still run.
 */
#include "text/morphology_pt.h"

#include <gtest/gtest.h>

#include <vector>

namespace kalamo::text {
namespace {

TEST(MorphologyInPortuguese, TranslatesTermsAndPutsModifiersAfter) {
  struct Case {
    const char* english;
    const char* portuguese;
  };
  // Modifiers move behind their noun: "Relative pronoun" gives "Pronome relativo". The voice has
  // two forms in the table: "Verb Aorist Active" gives "Ativa", but "participle active" gives
  // "ativo". A term without a translation, such as "Unknownterm", passes through unchanged.
  for (const Case& c : std::vector<Case>{
           {"Noun Nominative Singular Masculine", "Substantivo Nominativo Singular Masculino"},
           {"Verb Aorist Active Indicative 3rd Person Singular",
            "Verbo Aoristo Ativa Indicativo 3ª Pessoa Singular"},
           {"Hebrew: Verb qal perfect third person masculine singular",
            "Hebraico: Verbo qal perfeito terceira pessoa masculino singular"},
           {"Aramaic: Adjective adjective feminine plural determined; Particle definite article",
            "Aramaico: Adjetivo adjetivo feminino plural determinado; Partícula artigo definido"},
           {"Hebrew: Particle direct object marker",
            "Hebraico: Partícula marcador de objeto direto"},
           {"Hebrew: Suffix paragogic he", "Hebraico: Sufixo he paragógico"},
           {"Relative pronoun Nominative Singular Neuter",
            "Pronome relativo Nominativo Singular Neutro"},
           {"Adjective Accusative Plural Feminine Location Gentilic",
            "Adjetivo Acusativo Plural Feminino Lugar Gentílico"},
           {"preposition + noun common feminine singular absolute",
            "preposição + substantivo comum feminino singular absoluto"},
           {"Hebrew: Verb qal participle active masculine singular",
            "Hebraico: Verbo qal particípio ativo masculino singular"},
           {"Hebrew: Verb qal participle passive feminine plural",
            "Hebraico: Verbo qal particípio passivo feminino plural"},
           {"Verb Perfect Passive Participle", "Verbo Perfeito Passiva Particípio"},
           {"Unknownterm hiphil", "Unknownterm hiphil"},
           {"", ""},
       }) {
    EXPECT_EQ(morphologyInPortuguese(c.english), c.portuguese) << c.english;
  }
}

}  // namespace
}  // namespace kalamo::text
