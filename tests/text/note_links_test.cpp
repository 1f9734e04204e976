// Citations in note bodies: what a citation means, where citations are found in a body, how a
// body reads as a title, and which verses a passage citation covers.

#include "text/note_links.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalamo::text {
namespace {

using nlohmann::json;

// The count is in copies of the piece, not in bytes or code units: 60 copies of "𝄞" are 120 UTF-16
// units. Zero gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ParseLinkTarget, PassagesTopicsAndNothing) {
  const json none = nullptr;
  // Objects are compared whole, so the keys here and in the topic helper must be exactly those a
  // NoteLink serialises to; a field added there breaks these cases.
  const auto passage = [](const char* label, int book, json chapter, json start, json end,
                          const char* ref) {
    return json{{"kind", "passage"},   {"label", label},  {"book", book}, {"chapter", chapter},
                {"verseStart", start}, {"verseEnd", end}, {"ref", ref}};
  };
  const auto topic = [](const char* label, const char* topic, const char* key) {
    return json{{"kind", "topic"}, {"label", label}, {"topic", topic}, {"key", key}};
  };
  // The first bar ends the target and a second one ends the label, so "Rm 8:1-4| a nova vida
  // |descartado" keeps "a nova vida", trimmed. A single verse has equal start and end. Where one
  // range can't hold the citation, only its beginning counts: "Gn 1:1–2:3" becomes chapter 1
  // without verses, and "Jo 3:16, 18" becomes verse 16. "Judas 3" means verse 3, as that book has
  // one chapter.
  const std::vector<std::pair<std::string, json>> cases = {
      {"João 3:16|o amor", passage("o amor", 43, 3, 16, 16, "João 3:16")},
      {"Rm 8:1-4| a nova vida |descartado", passage("a nova vida", 45, 8, 1, 4, "Romanos 8:1-4")},
      {"Romanos", passage("Romanos", 45, none, none, none, "Romanos")},
      {" Sl 23 ", passage("Sl 23", 19, 23, none, none, "Salmos 23")},
      {"Mt 5-7", passage("Mt 5-7", 40, 5, none, none, "Mateus 5")},
      {"Gn 1:1–2:3|a criação", passage("a criação", 1, 1, none, none, "Gênesis 1")},
      {"Jo 3:16, 18", passage("Jo 3:16, 18", 43, 3, 16, 16, "João 3:16")},
      {"Judas 3", passage("Judas 3", 65, 1, 3, 3, "Judas 1:3")},
      {"Amor|", topic("Amor", "Amor", "amor")},
      {"Amor|   ", topic("Amor", "Amor", "amor")},
      {"  Graça  ", topic("Graça", "Graça", "graca")},
      {"Espírito   Santo|o Consolador",
       topic("o Consolador", "Espírito   Santo", "espirito santo")},
      {" |x", none},
      {"   ", none},
      {"|", none},
      {"\xCC\x81", none},  // a lone combining accent folds to nothing
  };
  for (const auto& [inside, expected] : cases) {
    const auto link = parseLinkTarget(inside);
    EXPECT_EQ(link ? json(*link) : json(nullptr), expected) << inside;
  }
}

// The language picks the book name written in ref, not which names are read: the English "John" is
// still found under "pt". The asserts stop the test before an empty result is dereferenced.
TEST(ParseLinkTarget, ReferencesFollowTheLanguage) {
  const auto en = parseLinkTarget("John 3:16", "en");
  ASSERT_TRUE(en);
  EXPECT_EQ(en->ref, "John 3:16");
  const auto pt = parseLinkTarget("John 3:16", "pt");
  ASSERT_TRUE(pt);
  EXPECT_EQ(pt->ref, "João 3:16");
}

TEST(TopicKey, FoldsAccentsCaseAndSpaces) {
  // Different spellings of one topic must share a key: "Graça", "graca" and " GRAÇA " all give
  // "graca". Text of white space alone gives an empty key.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Graça", "graca"},
      {"graca", "graca"},
      {" GRAÇA ", "graca"},
      {"Espírito \t Santo\n", "espirito santo"},
      {"Fé\u00A0e\u2003obras", "fe e obras"},  // no-break and em spaces
      {"Ἀγάπη", "αγαπη"},
      {"", ""},
      {" \n ", ""},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(topicKey(text), key) << text;
}

// Segments as JSON: a string for a plain run, {label: ref-or-key} for a link.
json segmentsOf(const std::string& body) {
  // Starts as an array because a default json is null, and an empty body would then not equal the
  // expected empty array.
  json out = json::array();
  for (const NoteSegment& s : splitNoteLinks(body)) {
    if (!s.link)
      out.push_back(s.text);
    else
      out.push_back(
          json{{s.text, s.link->kind == NoteLink::Kind::passage ? s.link->ref : s.link->key}});
  }
  return out;
}

TEST(SplitNoteLinks, FindsCitationsAndKeepsTheRestAsPlainText) {
  // The innermost opening brackets start the citation, so "[[[Fé]]]" leaves one bracket on each
  // side as plain text. Neighbouring citations have no empty run between them.
  const std::vector<std::pair<std::string, json>> cases = {
      {"Veja [[João 3:16|o amor]] e [[Graça]].",
       json::array({"Veja ", {{"o amor", "João 3:16"}}, " e ", {{"Graça", "graca"}}, "."})},
      {"[[Fé]][[Rm 8]]", json::array({{{"Fé", "fe"}}, {{"Rm 8", "Romanos 8"}}})},
      // citations that mean nothing, or are not citations, stay in one plain run
      {"a [[ |x]] b [[]] c [[a\nb]] d", json::array({"a [[ |x]] b [[]] c [[a\nb]] d"})},
      {"[[[Fé]]]", json::array({"[", {{"Fé", "fe"}}, "]"})},
      {"[[Fé] ] [[Fé]", json::array({"[[Fé] ] [[Fé]"})},
      {"", json::array()},
      // 120 code units inside is the most a citation holds; accents count one, a character
      // outside the Basic Multilingual Plane two
      {"[[" + repeat("ç", 120) + "]]", json::array({{{repeat("ç", 120), repeat("c", 120)}}})},
      {"[[" + repeat("ç", 121) + "]]", json::array({"[[" + repeat("ç", 121) + "]]"})},
      {"[[" + repeat("𝄞", 60) + "]]", json::array({{{repeat("𝄞", 60), repeat("𝄞", 60)}}})},
      {"[[" + repeat("𝄞", 61) + "]]", json::array({"[[" + repeat("𝄞", 61) + "]]"})},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(segmentsOf(body), expected) << body;
}

TEST(NoteLinks, OnlyTheMeaningfulCitationsInOrder) {
  // Repeats stay: "Fé" and "fe" share a key, yet both are listed. A leading "!" does not stop a
  // citation from counting.
  const auto links = noteLinks("[[Fé]] [[ |x]] [[Romanos 8|vida]] ![[Jo 3:16]] [[fe]]");
  std::vector<std::string> labels;
  for (const NoteLink& l : links) labels.push_back(l.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Fé", "vida", "Jo 3:16", "fe"}));
}

TEST(NoteTitle, FirstLineWithoutHeadingMarksAndWithCitationsRead) {
  // The title has no outer spaces even where a citation reads as nothing: "[[Amor|]] puro" would
  // leave " puro", and "puro" is expected. Blank lines at the start are skipped.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  # Título [[Graça]]\nresto", "Título Graça"},
      {"### [[João 3:16|o amor]] de Deus", "o amor de Deus"},
      {"#Sem espaço", "Sem espaço"},
      {"[[Amor|]] puro", "puro"},    // a label part that is empty reads as nothing
      {"[[ |x]] e [[y| ]]", "x e"},  // here even citations that are no link are read
      {"Linha 1\r\nLinha 2", "Linha 1"},
      {"\n\n  Segunda  \n", "Segunda"},
      {"##", ""},
      {"", ""},
  };
  for (const auto& [body, title] : cases) EXPECT_EQ(noteTitle(body), title) << body;
}

TEST(ReplaceCitations, LabelOrTargetReadsEmptyLabelsAsTheTarget) {
  // The two modes differ only for the empty label after a bar. The space behind that citation
  // stays in the first result, since nothing is trimmed here as it is for a title.
  const std::string body = "[[Amor|]] e [[Rm 8|vida]] e [[Fé]]";
  EXPECT_EQ(replaceCitations(body, CitationText::labelPart), " e vida e Fé");
  EXPECT_EQ(replaceCitations(body, CitationText::labelOrTarget), "Amor e vida e Fé");
}

TEST(LinkCoversVerse, BookChapterAndRange) {
  struct Case {
    const char* inside;
    int book, chapter, verse;
    bool covers;
  };
  // A part the citation leaves out matches anything: "Romanos" covers 16:27 and "Romanos 8" covers
  // verse 39. Both ends of a range belong to it, so 28 and 30 are in while 27 and 31 are out. A
  // topic covers no verse.
  const std::vector<Case> cases = {
      {"Romanos", 45, 16, 27, true},    {"Romanos", 46, 1, 1, false},
      {"Romanos 8", 45, 8, 39, true},   {"Romanos 8", 45, 9, 1, false},
      {"Rm 8:28-30", 45, 8, 28, true},  {"Rm 8:28-30", 45, 8, 30, true},
      {"Rm 8:28-30", 45, 8, 27, false}, {"Rm 8:28-30", 45, 8, 31, false},
      {"Jo 3:16", 43, 3, 16, true},     {"Jo 3:16", 43, 3, 17, false},
      {"Graça", 45, 8, 1, false},
  };
  for (const Case& c : cases) {
    const auto link = parseLinkTarget(c.inside);
    ASSERT_TRUE(link) << c.inside;
    EXPECT_EQ(linkCoversVerse(*link, c.book, c.chapter, c.verse), c.covers)
        << c.inside << " " << c.book << " " << c.chapter << ":" << c.verse;
  }
}

}  // namespace
}  // namespace kalamo::text
