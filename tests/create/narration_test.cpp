// Narration: chunks of at most 200 characters, the unit starts the player steps between, the
// timeline, the rate table, the system voice for a language and the sleep timer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "create/narration_chunks.h"
#include "create/narration_rates.h"
#include "create/narration_sleep.h"
#include "create/narration_voices.h"
#include "text/utf16.h"

namespace kalamo::create {
namespace {

using nlohmann::json;

// Keeps only the text, so the splitting cases can list plain strings and leave index and unit to
// the tests that check them.
std::vector<std::string> textsOf(const std::vector<NarrationChunk>& chunks) {
  std::vector<std::string> out;
  for (const NarrationChunk& c : chunks) out.push_back(c.text);
  return out;
}

// `n` words of `word`, separated by spaces.
std::string words(const std::string& word, int n) {
  std::string out;
  // The space goes before each word but the first, so n words of k characters make n × (k + 1) − 1
  // characters: 20 of "palavra" give 159. Zero words give an empty string.
  for (int i = 0; i < n; ++i) out += (i ? " " : "") + word;
  return out;
}

TEST(NarrationText, CleansLinesJoinersAndSpaces) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // In the third case the run with a tab shrinks to one space and the two blank lines vanish, so
  // "b" and "c" are joined by a single comma. In the last case both lines are empty once the
  // invisible characters are gone, and no stray comma may remain.
  const std::vector<Case> cases = {
      {"line without mark joins with a comma", "No princípio\nera a Palavra",
       "No princípio, era a Palavra"},
      {"line ending in a mark joins with a space", "Houve luz.\r\nE viu Deus…\nque era bom",
       "Houve luz. E viu Deus… que era bom"},
      {"blank lines and runs of space go", "  a \t b\n\n   \n c  ", "a b, c"},
      {"invisible joiners go", "Pa\u200Bla\u200Cvra\u200D\u2060", "Palavra"},
      {"a no-break space is white space", "a\u00A0\u00A0b", "a b"},
      {"only invisible characters leave nothing", "\u200B\n \u2060", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cleanNarrationText(c.in), c.out);
  }
}

// The cases go down the ladder of cuts: whole sentences first, then clauses, then words, then raw
// slices. Each finer cut applies only to a piece that is still over 200 characters, and the pieces
// are packed together again while they fit.
TEST(NarrationChunks, SplitsSentencesClausesWordsAndSlices) {
  const std::string clause = words("palavra", 20);  // 159 characters
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> chunks;
  };
  // In the second case the opening sentences take 28 characters and the last one 180; with a space
  // that is 209, so a new chunk starts. In the clause case two clauses together would take 320, so
  // each stands alone and keeps its mark, while the last clause with its dash and "fim." takes 165
  // and stays whole.
  const std::vector<Case> cases = {
      {"short verse with clause marks is one chunk", "A, B; C.", {"A, B; C."}},
      {"sentences packed greedily",
       "Ele disse: \u201CVinde.\u201D E foram! " + words("ab", 60) + ".",
       {"Ele disse: \u201CVinde.\u201D E foram!", words("ab", 60) + "."}},
      {"closing quotes, guillemets and brackets stay with their sentence",
       "\u00ABSede santos.\u00BB (Sim.) [Amém.] 'Paz!' fim",
       {"\u00ABSede santos.\u00BB (Sim.) [Amém.] 'Paz!' fim"}},
      {"a mark not followed by space ends nothing",
       "Salmo 3.14 é" + std::string(" x"),
       {"Salmo 3.14 é x"}},
      {"long sentence cut after clause marks followed by space",
       clause + ", " + clause + "; " + clause + "\u2014 fim.",
       {clause + ",", clause + ";", clause + "\u2014 fim."}},
      {"a dash without space after does not cut",
       clause + "\u2013" + clause,
       {words("palavra", 19) + " palavra\u2013palavra " + words("palavra", 4),
        words("palavra", 15)}},
      {"word longer than the limit cut in slices",
       std::string(450, 'x') + " fim",
       {std::string(200, 'x'), std::string(200, 'x'), std::string(50, 'x') + " fim"}},
  };
  // With no space after the dash, the 319 characters offer no clause cut and are packed by words.
  // The joined pair counts as one word: 19 words, the pair and 4 more words make 199 characters, a
  // further word would make 207, and 15 words are left. In the slice case the remainder of 50 is
  // still packed with the word that follows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(textsOf(narrationChunks({{1, c.text}})), c.chunks);
  }
}

TEST(NarrationChunks, LongTextsWithoutMarksCutBetweenWordsInEveryScript) {
  struct Case {
    const char* name;
    std::string word;
    int count;
  };
  // Hebrew with vowel points and Greek with accents: several UTF-16 units per letter.
  const std::vector<Case> cases = {
      {"450-character Portuguese sentence", "ninguém", 56},
      {"2,000-character verse", "misericórdia", 154},
      {"Hebrew", "בְּרֵאשִׁ֖ית", 120},
      {"Greek", "λόγος", 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = words(c.word, c.count);
    const auto chunks = narrationChunks({{7, text}});
    // A text that came back as one chunk would never exercise the cut between words, so the test
    // stops here in that case.
    ASSERT_GE(chunks.size(), 2u);
    std::string joined;
    // The limit is counted in UTF-16 units, but the word count below is worked out in bytes: k
    // words of b bytes take k × (b + 1) − 1 bytes, so (size + 1) / (b + 1) gives k back. A chunk
    // cut inside a word cannot equal the text rebuilt from that count.
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      EXPECT_LE(text::utf16Length(chunks[i].text), kNarrationChunkLimit);
      EXPECT_EQ(chunks[i].index, i);
      EXPECT_EQ(chunks[i].unit, 7);
      // Whole words only: every chunk is a run of the word.
      EXPECT_EQ(chunks[i].text,
                words(c.word, static_cast<int>((chunks[i].text.size() + 1) / (c.word.size() + 1))));
      // Rejoining with single spaces must give the input back, which shows that no word is lost,
      // repeated or moved at a chunk boundary.
      joined += (i ? " " : "") + chunks[i].text;
    }
    EXPECT_EQ(joined, text);
  }
  // The 56 words of 7 letters take 447 characters. A chunk holds 25 of them (199 characters, where
  // 26 would need 207), so they split as 25, 25 and 6.
  EXPECT_EQ(narrationChunks({{1, words("ninguém", 56)}}).size(), 3u);
}

// Item 2 cleans to nothing, so it yields no chunk and uses up no index. Item 3 is cut at 200 into
// two chunks that share its unit but have indexes 2 and 3.
TEST(NarrationChunks, NumbersChunksAcrossItemsAndSkipsEmptyOnes) {
  const auto chunks = narrationChunks({{std::nullopt, "Salmos 23."},
                                       {1, "O Senhor é o meu pastor."},
                                       {2, " \u200B "},
                                       {3, std::string(250, 'a')}});
  // The loop reads one expected unit per chunk, so a wrong count has to stop the test before it
  // indexes past the four units.
  ASSERT_EQ(chunks.size(), 4u);
  const std::vector<std::optional<int>> units = {std::nullopt, 1, 3, 3};
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].index, i);
    EXPECT_EQ(chunks[i].unit, units[i]);
  }
  // A chunk without a unit is written with an explicit null; leaving the key out would make the
  // two objects differ.
  EXPECT_EQ(json(chunks[0]), json({{"index", 0}, {"unit", nullptr}, {"text", "Salmos 23."}}));
}

TEST(NarrationItems, PassageAndDevotionalItems) {
  // The main column is deliberately listed second, so reading the first column would give the
  // English text. Verse 2 is null and verse 3 is blank in the main column.
  const json passage = {
      {"title", "Romanos 8"},
      {"columns", {{{"id", "kjv"}, {"role", "parallel"}}, {{"id", "livre"}, {"role", "main"}}}},
      {"rows",
       {{{"verse", 1}, {"texts", {{"kjv", "There is"}, {"livre", "Portanto"}}}},
        {{"verse", 2}, {"texts", {{"kjv", "For"}, {"livre", nullptr}}}},
        {{"verse", 3}, {"texts", {{"livre", "  "}}}},
        {{"verse", 4}, {"texts", {{"livre", "Para que"}}}}}}};
  const std::vector<NarrationItem> items = passageItems(passage);
  // The title and verses 1 and 4 remain. Verses without text are dropped and not renumbered, so
  // the third item still has unit 4.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, "Romanos 8.");
  EXPECT_FALSE(items[0].unit);
  EXPECT_EQ(items[1].unit, 1);
  EXPECT_EQ(items[1].text, "Portanto");
  EXPECT_EQ(items[2].unit, 4);

  // A blank title produces no item, which leaves the verse alone.
  EXPECT_EQ(passageItems(" ", {{1, "a"}}).size(), 1u);

  // The verse and its reference come before the paragraphs, and the reference gets a full stop.
  // Paragraph units count from 0, whereas passage units are verse numbers.
  const auto reading = devotionalItems("Vigiai.", "Mateus 26:41", {"Primeiro.", "Segundo."});
  ASSERT_EQ(reading.size(), 4u);
  EXPECT_EQ(reading[1].text, "Mateus 26:41.");
  EXPECT_FALSE(reading[1].unit);
  EXPECT_EQ(reading[2].unit, 0);
  EXPECT_EQ(reading[3].unit, 1);
  // An empty verse and a blank reference are both left out, so only the paragraph is read.
  EXPECT_EQ(devotionalItems("", " ", {"Só."}).size(), 1u);

  // The kind comes first in the id, and the reference goes in as it is, with its space.
  EXPECT_EQ(passageSourceId("livre", "Romanos 8"), "passage:livre:Romanos 8");
  EXPECT_EQ(devotionalSourceId("spurgeon-0101-m"), "devotional:spurgeon-0101-m");
}

// A passage is read in the column asked for, else in its main one, else in its first.
TEST(NarrationItems, ThePassageIsReadInTheVersionAskedForElseItsMain) {
  const json two = {
      {"columns", {{{"id", "kjv"}, {"role", "parallel"}}, {{"id", "livre"}, {"role", "main"}}}},
      {"rows", {{{"verse", 1}, {"texts", {{"kjv", "There is"}, {"livre", "Portanto"}}}}}}};
  // No column has a role here, so there is no main one to pick and the first is used.
  const json unmarked = {{"columns", {{{"id", "kjv"}}, {{"id", "livre"}}}}};
  const struct {
    const char* name;
    json passage;
    std::optional<std::string> version;
    std::string expected;
  } cases[] = {
      {"main", two, std::nullopt, "livre"},
      {"another column", two, "kjv", "kjv"},
      {"the main one asked for", two, "livre", "livre"},
      {"a version it lacks", two, "ara", "kjv"},
      {"none marked main", unmarked, std::nullopt, "kjv"},
      {"no columns", json::object(), "kjv", ""},
  };
  // A passage without columns gives an empty string even when a version is asked for.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readingVersion(c.passage, c.version), c.expected);
  }
  // The sample has no title, so its single row is item 0. The version passed in decides which
  // column's text that item carries.
  ASSERT_EQ(passageItems(two, "kjv").size(), 1u);
  EXPECT_EQ(passageItems(two, "kjv")[0].text, "There is");
  EXPECT_EQ(passageItems(two)[0].text, "Portanto");
}

// Title (none), verse 1 in two chunks, a heading (none), verse 2, verse 3 in three chunks.
std::vector<NarrationChunk> sampleChunks() {
  // The two chunks without a unit are not neighbours, so each forms a group of its own. Every
  // index equals the chunk's position, which the stepping functions return.
  const std::vector<std::optional<int>> units = {std::nullopt, 1, 1, std::nullopt, 2, 3, 3, 3};
  std::vector<NarrationChunk> chunks;
  for (std::size_t i = 0; i < units.size(); ++i) chunks.push_back({i, units[i], "0123456789"});
  return chunks;
}

TEST(NarrationUnits, NextAndPreviousStepBetweenUnitStarts) {
  const auto chunks = sampleChunks();
  // A start is a chunk whose unit differs from the one before it. Chunks 2, 6 and 7 continue their
  // verses and are not starts, while the heading at 3 is one although it has no unit.
  EXPECT_EQ(unitStarts(chunks), (std::vector<std::size_t>{0, 1, 3, 4, 5}));
  struct Case {
    std::size_t current;
    std::optional<std::size_t> next;
    std::size_t previous;
  };
  // Next is the first start after the current chunk; previous is the last start before it, or 0.
  // From inside a verse, previous therefore returns to that verse's beginning (7 goes to 5, 2 goes
  // to 1), and from a start it goes to the unit before (5 goes to 4).
  const std::vector<Case> cases = {
      {0, 1, 0},
      {1, 3, 0},
      {2, 3, 1},
      {3, 4, 1},
      {4, 5, 3},
      {5, std::nullopt, 4},
      {7, std::nullopt, 5},  // the last verse: "next" finishes playback
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    EXPECT_EQ(nextUnitStart(chunks, c.current), c.next);
    EXPECT_EQ(previousUnitStart(chunks, c.current), c.previous);
  }
  // With no chunks there is nowhere to go next, and previous gives 0 whatever the current index
  // is, so a caller must not use that 0 to index the empty list.
  EXPECT_EQ(nextUnitStart({}, 0), std::nullopt);
  EXPECT_EQ(previousUnitStart({}, 3), 0u);
}

TEST(NarrationTimeline, ProgressAndSeekingCountCharacters) {
  // The lengths are 10, 3 and 7, which is 20 characters in all, so the chunks begin at 0, 0.5 and
  // 0.65 of the timeline.
  std::vector<NarrationChunk> chunks = {{0, 1, "abcdefghij"}, {1, 2, "ábc"}, {2, 3, "abcdefg"}};
  struct Case {
    double fraction;
    std::size_t chunk;
  };
  // A fraction exactly on a boundary belongs to the chunk that begins there: 0.64 is character
  // 12.8, still in chunk 1, and 0.65 is character 13, the start of chunk 2. Fractions outside 0 to
  // 1 are clamped, 1 gives the last chunk and not one past it, and NaN gives the first.
  const std::vector<Case> seeks = {
      {0, 0},    {0.45, 0}, {0.5, 1},
      {0.64, 1}, {0.65, 2}, {1, 2},
      {-3, 0},   {7, 2},    {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : seeks) {
    SCOPED_TRACE(c.fraction);
    EXPECT_EQ(chunkAtFraction(chunks, c.fraction), c.chunk);
  }
  // Progress is the share of characters before the given chunk, so 10 of 20 and then 13 of 20. An
  // index past the end counts as finished.
  EXPECT_DOUBLE_EQ(progressAt(chunks, 0), 0);
  EXPECT_DOUBLE_EQ(progressAt(chunks, 1), 0.5);  // "á" is one character, not two bytes
  EXPECT_DOUBLE_EQ(progressAt(chunks, 2), 0.65);
  EXPECT_DOUBLE_EQ(progressAt(chunks, 9), 1);
  // An empty list has a total of zero characters; both functions must answer 0 and not the NaN of
  // a division by zero.
  EXPECT_EQ(chunkAtFraction({}, 0.5), 0u);
  EXPECT_DOUBLE_EQ(progressAt({}, 0), 0);
}

TEST(NarrationRates, TableClampingAndDisplay) {
  struct Case {
    VoiceKind kind;
    const char* lang;
    double minimum;
    double fallback;
  };
  // The minimum depends on the language alone, the default on the kind of voice as well. Region
  // and letter case are ignored, so "pt-BR" and "PT" use the Portuguese values, and languages
  // without an entry of their own, such as "hbo", get 0.8 and 1.
  const std::vector<Case> table = {
      {VoiceKind::system, "pt", 0.65, 0.85}, {VoiceKind::server, "pt-BR", 0.65, 0.9},
      {VoiceKind::cloned, "PT", 0.65, 0.92}, {VoiceKind::system, "en", 0.85, 1},
      {VoiceKind::server, "it", 0.85, 0.95}, {VoiceKind::cloned, "es", 0.85, 0.97},
      {VoiceKind::cloned, "it", 0.85, 0.97}, {VoiceKind::system, "de", 0.8, 1},
      {VoiceKind::server, "hbo", 0.8, 1},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::string(voiceKindName(c.kind)) + ":" + c.lang);
    EXPECT_DOUBLE_EQ(rateMinimum(c.lang), c.minimum);
    EXPECT_DOUBLE_EQ(defaultRate(c.kind, c.lang), c.fallback);
    // Out of range values stop at the language's minimum or at the common maximum of 1.5. NaN has
    // no nearer end, so it gives the default.
    EXPECT_DOUBLE_EQ(clampRate(c.kind, c.lang, 0.1), c.minimum);
    EXPECT_DOUBLE_EQ(clampRate(c.kind, c.lang, 2), 1.5);
    EXPECT_DOUBLE_EQ(clampRate(c.kind, c.lang, NAN), c.fallback);
  }
  // Rates snap to steps of 0.05: 1.12 is 22.4 steps and goes down to 22, 1.13 is 22.6 steps and
  // goes up to 23.
  EXPECT_DOUBLE_EQ(clampRate(VoiceKind::system, "pt", 1.12), 1.1);
  EXPECT_DOUBLE_EQ(clampRate(VoiceKind::system, "pt", 1.13), 1.15);

  // The engine has its own range, 0.6 to 2, which is the same for every language. Infinity counts
  // as no usable number and gives 1, not the upper end.
  EXPECT_DOUBLE_EQ(engineRate(0.5), 0.6);
  EXPECT_DOUBLE_EQ(engineRate(1.77), 1.75);
  EXPECT_DOUBLE_EQ(engineRate(9), 2);
  EXPECT_DOUBLE_EQ(engineRate(INFINITY), 1);
  // A stored engine rate is rounded to tenths, so 1.26 becomes 1.3 where steps of 0.05 would give
  // 1.25.
  EXPECT_DOUBLE_EQ(storedEngineRate(1.26), 1.3);
  EXPECT_DOUBLE_EQ(storedEngineRate(0.1), 0.6);
  EXPECT_DOUBLE_EQ(storedEngineRate(NAN), 1);

  // The text uses a decimal comma, always shows one decimal and adds the second only when it is
  // not zero.
  const std::vector<std::pair<double, std::string>> shown = {{0.85, "0,85\u00D7"},
                                                             {0.9, "0,9\u00D7"},
                                                             {1, "1,0\u00D7"},
                                                             {1.5, "1,5\u00D7"},
                                                             {0.65, "0,65\u00D7"}};
  for (const auto& [rate, text] : shown) EXPECT_EQ(rateText(rate), text);
  // The region is dropped before the language is named; a language without a Portuguese name here,
  // like "de", shows its code.
  EXPECT_EQ(rateScopeText(VoiceKind::system, "pt-BR"), "voz do aparelho \u00B7 português");
  EXPECT_EQ(rateScopeText(VoiceKind::server, "en"), "voz do servidor \u00B7 inglês");
  EXPECT_EQ(rateScopeText(VoiceKind::cloned, "de"), "voz clonada \u00B7 de");
}

TEST(NarrationRates, StoredRatesKeepOnlyWellFormedEntries) {
  // Only the first three entries survive. The others have an unknown kind, a language part that is
  // too long or holds a digit, no language part, or a value that is not a number.
  const json stored = {{"system:pt", 2}, {"server:en", 0.93},     {"cloned:grc", 0.1},
                       {"voice:pt", 1},  {"system:portugues", 1}, {"system:p1", 1},
                       {"system", 1},    {"server:it", "1.2"},    {"server:es", nullptr}};
  // Values that are kept are clamped and rounded on reading: 2 drops to 1.5, 0.93 is 18.6 steps of
  // 0.05 and becomes 0.95, and 0.1 rises to the 0.8 minimum that applies to "grc".
  const auto rates = readStoredRates(stored);
  EXPECT_EQ(rates, (std::map<std::string, double>{
                       {"system:pt", 1.5}, {"server:en", 0.95}, {"cloned:grc", 0.8}}));
  // A stored 2 reads as 1.5; without the entry ("Padrão") the default returns.
  EXPECT_DOUBLE_EQ(rateFor(rates, VoiceKind::system, "pt-BR"), 1.5);
  EXPECT_EQ(rateText(rateFor({}, VoiceKind::system, "pt-BR")), "0,85\u00D7");
  // Stored data that is not an object reads as no rates at all, and not as an error.
  EXPECT_TRUE(readStoredRates(json::array({1, 2})).empty());
}

TEST(NarrationVoices, TagsForTextLanguages) {
  // Ancient languages borrow a modern voice, and Syriac has none to borrow. Chinese scripts turn
  // into regions, an underscore is read as a hyphen, a bare common language gains a region, and
  // "nl" passes through unchanged.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"grc", "el"},        {"hbo", "he"},        {"la", "it"},    {"syc", std::nullopt},
      {"zh-Hans", "zh-CN"}, {"zh_Hant", "zh-TW"}, {"pt", "pt-BR"}, {"en", "en-US"},
      {"es", "es-ES"},      {"fr", "fr-FR"},      {"de", "de-DE"}, {"it", "it-IT"},
      {"pt_PT", "pt-PT"},   {"nl", "nl"},
  };
  for (const auto& [lang, tag] : cases) {
    SCOPED_TRACE(lang);
    EXPECT_EQ(systemVoiceTag(lang), tag);
  }
}

TEST(NarrationVoices, ChoosesOfflineExactDefaultThenStored) {
  // The two flags are offline and system default, in that order. The list starts with the worst
  // Portuguese match, so returning it unsorted would fail.
  const std::vector<SystemVoice> voices = {
      {"Google português (Portugal)", "pt-PT", false, false},
      {"Maria online", "pt-BR", false, true},
      {"eSpeak pt", "pt", true, false},
      {"eSpeak pt-br", "pt_BR", true, false},
      {"English", "en-US", true, true},
      {"eSpeak el", "el", true, false},
  };
  const auto names = [](const std::vector<SystemVoice>& list) {
    std::vector<std::string> out;
    for (const SystemVoice& v : list) out.push_back(v.name);
    return out;
  };
  // Being offline outweighs both the exact tag and the system default: "eSpeak pt" comes before
  // "Maria online", which has both. Within each group the exact tag leads, and "pt_BR" counts as
  // equal to "pt-BR".
  EXPECT_EQ(names(voiceCandidates(voices, "pt-BR")),
            (std::vector<std::string>{"eSpeak pt-br", "eSpeak pt", "Maria online",
                                      "Google português (Portugal)"}));

  struct Case {
    const char* name;
    std::string lang;
    std::map<std::string, std::string> stored;
    std::optional<std::string> voice;
  };
  // Stored choices are keyed by the language of the text. A choice counts only if it names a
  // current candidate, so "English" is passed over for Portuguese although that voice exists.
  const std::vector<Case> cases = {
      {"best candidate", "pt", {}, "eSpeak pt-br"},
      {"stored choice among the candidates", "pt", {{"pt", "Maria online"}}, "Maria online"},
      {"stored choice no longer offered", "pt", {{"pt", "Luciana"}}, "eSpeak pt-br"},
      {"stored choice of another language ignored", "pt", {{"pt", "English"}}, "eSpeak pt-br"},
      {"Greek text reads with the el voice", "grc", {}, "eSpeak el"},
      {"no voice for the language", "hbo", {}, std::nullopt},
      {"Syriac has no voice at all", "syc", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chosen = chooseVoice(voices, c.lang, c.stored);
    EXPECT_EQ(chosen ? std::optional<std::string>(chosen->name) : std::nullopt, c.voice);
  }
}

// speech-dispatcher's espeak-ng lists Portugal before Brazil and each with its variants; the
// system default may be any of them.
TEST(NarrationVoices, PortugueseReadsWithABrazilianVoiceAndVariantsComeLast) {
  // The voices are built from JSON because reading them is what sets the variant flag; none of
  // these objects carries that key.
  const auto espeak = [](const char* name, const char* lang, bool isDefault = false) {
    return nlohmann::json{
        {"name", name}, {"lang", lang}, {"offline", true}, {"isDefault", isDefault}}
        .get<SystemVoice>();
  };
  const auto names = [](const std::vector<SystemVoice>& list) {
    std::vector<std::string> out;
    for (const SystemVoice& v : list) out.push_back(v.name);
    return out;
  };
  // The system default is a Portugal voice, so the order checked below shows that the region
  // outranks the default flag.
  const std::vector<SystemVoice> both = {
      espeak("Portuguese (Portugal)", "pt", true), espeak("Portuguese (Portugal)+Adam", "pt"),
      espeak("Portuguese (Brazil)+Demonic", "pt-BR"), espeak("Portuguese (Brazil)", "pt-BR"),
      espeak("English (America)", "en-US")};
  EXPECT_EQ(names(voiceCandidates(both, "pt-BR")),
            (std::vector<std::string>{"Portuguese (Brazil)", "Portuguese (Brazil)+Demonic",
                                      "Portuguese (Portugal)", "Portuguese (Portugal)+Adam"}));
  EXPECT_EQ(chooseVoice(both, "pt", {})->name, "Portuguese (Brazil)");
  // Without a Brazilian voice any Portuguese one reads, the voice before its variants.
  const std::vector<SystemVoice> portugal = {espeak("Portuguese (Portugal)+Adam", "pt", true),
                                             espeak("Portuguese (Portugal)", "pt")};
  // The variant is both listed first and the system default, and the plain voice still wins.
  EXPECT_EQ(chooseVoice(portugal, "pt", {})->name, "Portuguese (Portugal)");
  // A name with a plus sign marks a variant by itself. The key in the JSON does so too, even for a
  // name without a plus, as "croak" shows.
  EXPECT_TRUE(portugal[0].variant);
  EXPECT_FALSE(portugal[1].variant);
  EXPECT_TRUE(nlohmann::json({{"name", "croak"}, {"lang", "en"}, {"variant", true}})
                  .get<SystemVoice>()
                  .variant);

  // No reason means that a voice can read the text. The flag tells a silent speech service from a
  // device without voices, since the list is empty in both cases. Syriac gets a message without
  // advice to install a voice, because no tag exists for it.
  struct Case {
    const char* name;
    bool supported;
    std::vector<SystemVoice> voices;
    std::string lang;
    std::optional<std::string> reason;
  };
  const std::vector<Case> cases = {
      {"a voice reads", true, portugal, "pt", std::nullopt},
      {"no voice for the language", true, portugal, "hbo",
       "Este aparelho não tem voz instalada para este idioma. Instale uma nas configurações de "
       "voz do sistema."},
      {"no voice at all",
       true,
       {},
       "pt",
       "Este aparelho não tem nenhuma voz de leitura instalada. Instale uma nas configurações de "
       "voz do sistema."},
      {"the speech service does not answer",
       false,
       {},
       "pt",
       "A leitura em voz alta não está disponível: o serviço de voz do sistema não respondeu."},
      {"a language no voice reads", true, portugal, "syc", "Não há voz para ler este idioma."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(noVoiceReason(c.supported, c.voices, c.lang), c.reason);
  }
}

TEST(NarrationSleep, DeadlinesTimeLeftAndTheHandOver) {
  const std::int64_t set = 1'000'000;
  // Five minutes are 5 × 60,000 ms. No duration and a duration of 0 both mean that no timer is
  // set.
  EXPECT_EQ(sleepDeadline(set, 5), set + 300'000);
  EXPECT_EQ(sleepDeadline(set, std::nullopt), std::nullopt);
  EXPECT_EQ(sleepDeadline(set, 0), std::nullopt);

  // Time left is rounded up, first to seconds and then to minutes: 240,001 ms shows 5 min, and
  // 59,999 ms becomes 60 s and so 1 min. Below that seconds are shown, and a deadline already past
  // shows 0 s.
  const std::vector<std::pair<std::int64_t, std::string>> left = {
      {300'000, "5 min"}, {240'001, "5 min"}, {60'000, "1 min"}, {59'999, "1 min"},
      {59'000, "59 s"},   {1'500, "2 s"},     {0, "0 s"},        {-5'000, "0 s"}};
  for (const auto& [ms, text] : left) EXPECT_EQ(sleepLeftText(set + ms, set), text) << ms;

  // A 5-minute timer set before the chapter ends still stops playback 5 minutes after it was
  // set: the deadline travels with the hand-over unchanged.
  const ContinueMark mark{set + 120'000, sleepDeadline(set, 5)};
  // The mark is armed two minutes after the timer was set; counting again from that moment would
  // give set + 420,000.
  EXPECT_EQ(mark.sleepEndsAtMs, set + 300'000);
  // The mark holds from the moment it is armed up to and including 15,000 ms later. A time before
  // arming, as after the clock is set back, makes it invalid.
  EXPECT_TRUE(continueStillValid(mark, mark.armedAtMs + 15'000));
  EXPECT_FALSE(continueStillValid(mark, mark.armedAtMs + 15'001));
  EXPECT_FALSE(continueStillValid(mark, mark.armedAtMs - 1));
}

}  // namespace
}  // namespace kalamo::create
