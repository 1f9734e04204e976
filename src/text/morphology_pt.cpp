/*
 * Translates a description in three passes over a list of tokens, words alternating with what
 * stands between them. The first pass turns "direct object marker" into one finished phrase, the
 * second swaps a modifier with the head after it, and the last translates word by word and sets
 * the gender of the voices. The table and both word sets are keyed by lower-case English, so the
 * swaps have to come before the translation.
 */
#include "text/morphology_pt.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kalamo::text {

namespace {

// Keys are lower case, since translated() lowers a word before looking it up. The table is built
// on the first call and shared by later ones. Ordinals are feminine because they qualify "pessoa"
// ("third person"), and the voices are feminine for "voz"; morphologyInPortuguese adjusts the
// voices after a participle.
const std::map<std::string, std::string, std::less<>>& terms() {
  static const std::map<std::string, std::string, std::less<>> table = {
      {"1st", "1ª"},
      {"2nd", "2ª"},
      {"3rd", "3ª"},
      {"absolute", "absoluto"},
      {"accusative", "acusativo"},
      {"active", "ativa"},
      {"adjective", "adjetivo"},
      {"adverb", "advérbio"},
      {"aeolic", "eólico"},
      {"affirmation", "afirmação"},
      {"and", "e"},
      {"aorist", "aoristo"},
      {"apocopated", "apocopado"},
      {"aramaic", "aramaico"},
      {"article", "artigo"},
      {"attic", "ático"},
      {"both", "ambos"},
      {"cardinal", "cardinal"},
      {"causative", "causativo"},
      {"cohortative", "coortativo"},
      {"combined", "combinado"},
      {"common", "comum"},
      {"comparative", "comparativo"},
      {"conditional", "condicional"},
      {"conjunction", "conjunção"},
      {"consecutive", "consecutivo"},
      {"construct", "construto"},
      {"contracted", "contraído"},
      {"correlative", "correlativo"},
      {"dative", "dativo"},
      {"declarative", "declarativo"},
      {"definite", "definido"},
      {"demonstrative", "demonstrativo"},
      {"deponent", "depoente"},
      {"determined", "determinado"},
      {"direct", "direto"},
      {"directional", "direcional"},
      {"disjunctive", "disjuntivo"},
      {"dual", "dual"},
      {"either", "ou"},
      {"exhortation", "exortação"},
      {"feminine", "feminino"},
      {"first", "primeira"},
      {"form", "forma"},
      {"from", "de"},
      {"future", "futuro"},
      {"gender", "gênero"},
      {"genitive", "genitivo"},
      {"gentilic", "gentílico"},
      {"greek", "grego"},
      {"group", "grupo"},
      {"hebrew", "hebraico"},
      {"imperative", "imperativo"},
      {"imperfect", "imperfeito"},
      {"impersonal", "impessoal"},
      {"impure", "impuro"},
      {"indeclinable", "indeclinável"},
      {"indefinite", "indefinido"},
      {"indicative", "indicativo"},
      {"indicator", "indicador"},
      {"infinitive", "infinitivo"},
      {"intensive", "intensivo"},
      {"interjection", "interjeição"},
      {"interrogative", "interrogativo"},
      {"irregular", "irregular"},
      {"iterative", "iterativo"},
      {"jussive", "jussivo"},
      {"letter", "letra"},
      {"location", "lugar"},
      {"marker", "marcador"},
      {"masculine", "masculino"},
      {"middle", "média"},
      {"name", "nome"},
      {"negative", "negativo"},
      {"neuter", "neutro"},
      {"nominative", "nominativo"},
      {"noun", "substantivo"},
      {"number", "número"},
      {"numeral", "numeral"},
      {"numerical", "numérico"},
      {"object", "objeto"},
      {"of", "de"},
      {"optative", "optativo"},
      {"or", "ou"},
      {"ordinal", "ordinal"},
      {"other", "outro"},
      {"paragogic", "paragógico"},
      {"participle", "particípio"},
      {"particle", "partícula"},
      {"passive", "passiva"},
      {"past", "passado"},
      {"perfect", "perfeito"},
      {"person", "pessoa"},
      {"personal", "pessoal"},
      {"pluperfect", "mais-que-perfeito"},
      {"plural", "plural"},
      {"position", "posição"},
      {"possessive", "possessivo"},
      {"preposition", "preposição"},
      {"present", "presente"},
      {"pronominal", "pronominal"},
      {"pronoun", "pronome"},
      {"proper", "próprio"},
      {"reciprocal", "recíproco"},
      {"reflexive", "reflexivo"},
      {"relative", "relativo"},
      {"resultive", "resultativo"},
      {"second", "segunda"},
      {"sequential", "sequencial"},
      {"simple", "simples"},
      {"singular", "singular"},
      {"subjunctive", "subjuntivo"},
      {"suffix", "sufixo"},
      {"superlative", "superlativo"},
      {"tense", "tempo"},
      {"third", "terceira"},
      {"title", "título"},
      {"transcribed", "transcrito"},
      {"transitive", "transitivo"},
      {"transliterated", "transliterado"},
      {"transtive", "transitivo"},
      {"type", "tipo"},
      {"verb", "verbo"},
      {"vocative", "vocativo"},
      {"voice", "voz"},
      {"word", "palavra"},
  };
  return table;
}

// English puts these before the word they qualify; Portuguese after.
const std::set<std::string, std::less<>> kModifiers = {
    "definite",      "indefinite", "personal",    "relative",    "demonstrative",
    "interrogative", "reciprocal", "possessive",  "reflexive",   "correlative",
    "proper",        "direct",     "pronominal",  "paragogic",   "cardinal",
    "ordinal",       "negative",   "conditional", "directional", "disjunctive"};
// The words a modifier may move behind. "he", "hé" and "nun" have no entry in terms(), so they
// move but keep their spelling: "paragogic nun" becomes "nun paragógico".
const std::set<std::string, std::less<>> kHeads = {
    "article", "pronoun", "name",   "marker", "suffix", "object", "particle",
    "letter",  "number",  "adverb", "he",     "nun",    "hé",     "word"};

// A run of the input; `word` is false for separators and for text that is already Portuguese,
// which the later passes copy as it stands.
struct Token {
  std::string text;
  bool word = false;
};

std::string lower(std::string_view s) {
  std::string out(s);
  // The parameter is unsigned char because std::tolower is undefined for the negative values a
  // plain char can have in UTF-8 text.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Bytes from 0x80 up belong to words, so a multi-byte letter such as the "é" of "hé" is not split;
// the hyphen keeps compound names in one piece.
bool isWordByte(unsigned char c) { return std::isalnum(c) != 0 || c >= 0x80 || c == '-'; }

// Cuts the text into maximal runs of word and non-word bytes: "Hebrew: Verb qal" gives "Hebrew",
// ": ", "Verb", " ", "qal". Nothing is dropped, so joining the tokens gives the text back, and the
// neighbouring words of a word are two places away.
std::vector<Token> tokens(std::string_view text) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool word = isWordByte(static_cast<unsigned char>(text[i]));
    std::size_t j = i;
    while (j < text.size() && isWordByte(static_cast<unsigned char>(text[j])) == word) ++j;
    out.push_back({std::string(text.substr(i, j - i)), word});
    i = j;
  }
  return out;
}

std::string translated(const std::string& word) {
  const auto& table = terms();
  const auto it = table.find(lower(word));
  // An unknown word returns with its own case, which is how stem names pass through.
  if (it == table.end()) return word;
  std::string out = it->second;
  // Carries a capital over to the translation: "Noun" gives "Substantivo". std::toupper changes a
  // single byte, so the first byte of the translation is tested before it is raised.
  if (std::isupper(static_cast<unsigned char>(word[0])) && !out.empty() &&
      std::islower(static_cast<unsigned char>(out[0])))
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace

std::string morphologyInPortuguese(std::string_view english) {
  std::vector<Token> list = tokens(english);
  // "direct object marker": the marker of the direct object.
  for (std::size_t i = 0; i + 4 < list.size(); ++i) {
    // This has to run before the modifier pass, since "direct" is a modifier and "object" a head:
    // swapped there, the phrase would read "objeto direto marcador".
    if (list[i].word && list[i + 2].word && list[i + 4].word && lower(list[i].text) == "direct" &&
        lower(list[i + 2].text) == "object" && lower(list[i + 4].text) == "marker") {
      const bool upper = std::isupper(static_cast<unsigned char>(list[i].text[0])) != 0;
      list[i].text = upper ? "Marcador de objeto direto" : "marcador de objeto direto";
      // Removes the four tokens after the first (space, "object", space, "marker"), which the
      // phrase at i now stands for.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                 list.begin() + static_cast<std::ptrdiff_t>(i) + 5);
      // No longer a word to look up: both the modifier pass and the translation leave the phrase
      // alone.
      list[i].word = false;
    }
  }
  // Modifier before head ("definite article") becomes head then modifier, keeping the case of
  // the first word.
  for (std::size_t i = 0; i + 2 < list.size(); ++i) {
    // Exactly one space must stand between the two; with a comma or colon between them they belong
    // to separate phrases and keep their order.
    if (!list[i].word || !list[i + 2].word || list[i + 1].text != " ") continue;
    if (!kModifiers.count(lower(list[i].text)) || !kHeads.count(lower(list[i + 2].text))) continue;
    const bool upper = std::isupper(static_cast<unsigned char>(list[i].text[0])) != 0;
    // Both words are still English here and are translated in the last pass. "Definite Article"
    // becomes "Article definite", then "Artigo definido".
    std::string head = lower(list[i + 2].text);
    std::string modifier = lower(list[i].text);
    if (upper) head[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(head[0])));
    list[i].text = head;
    list[i + 2].text = modifier;
    // With the loop's own step this goes past the modifier just moved, so it cannot be paired
    // again with the word that follows it.
    i += 2;
  }
  // The voices are feminine (they qualify "voz": "Presente Ativa"), except right after
  // "participle", which they qualify themselves ("particípio ativo").
  std::string out;
  // Points at the English token, not its translation, so the test below compares English words.
  // The list must not change size from here on.
  const Token* previousWord = nullptr;
  for (const Token& t : list) {
    if (!t.word) {
      out += t.text;
      continue;
    }
    std::string word = translated(t.text);
    // The table gives "ativa" and "passiva"; both end in a one-byte "a", so replacing the last
    // byte is enough for "ativo" and "passivo". Separators do not reset previousWord, so
    // punctuation between the two words makes no difference.
    if (previousWord && lower(previousWord->text) == "participle" &&
        (lower(t.text) == "active" || lower(t.text) == "passive"))
      word.back() = 'o';
    out += word;
    previousWord = &t;
  }
  return out;
}

}  // namespace kalamo::text
