/*
 * Checks how a note is reduced to text for a list: a short preview, a card with title and passage,
 * and the whole body as plain text. The preview uses the first line that has text and falls back
 * to a sermon caption when the body is blank.
 */
#include "data/services/note_card.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kalamo::data {
namespace {

using nlohmann::json;

TEST(NoteCard, PreviewsTheFirstLineOrTheSermonCaption) {
  struct Case {
    std::string body;
    std::string kind;
    std::optional<std::string> date;
    std::optional<std::string> source;
    std::string preview;
  };
  // An empty link label falls back to its target, and a link broken by a newline is not a link, so
  // that line ends in "[[a". Markers are deleted without closing the gap, hence the two spaces
  // before "c". The limit is 90 units including the ellipsis: 100 letters become 89 plus "…". With
  // 88 letters and two emoji (92 units), a cut at 89 would split the first pair, so it falls at
  // 88. Captions skip a missing date or blank source.
  const std::vector<Case> cases = {
      {"Veja [[João 3:16|o amor]] e [[Rm 8:28]].", "note", {}, {}, "Veja o amor e Rm 8:28."},
      {"[[alvo|]] [[a\nb]] [[x|y]z]]", "note", {}, {}, "alvo [[a"},
      {"  \n## Título *forte* e _x_ > `c`\nsegunda linha", "note", {}, {}, "Título forte e x  c"},
      {std::string(100, 'a'), "note", {}, {}, std::string(89, 'a') + "…"},
      {std::string(90, 'a'), "note", {}, {}, std::string(90, 'a')},
      // Counted in UTF-16 units; a surrogate pair is never cut in half.
      {"é" + std::string(99, 'b'), "note", {}, {}, "é" + std::string(88, 'b') + "…"},
      {std::string(88, 'c') + "😀😀", "note", {}, {}, std::string(88, 'c') + "…"},
      {"  ", "sermon_preached", "2024-03-10", "Igreja Central",
       "Sermão pregado · 10/03/2024 · Igreja Central"},
      {"", "sermon_heard", "2023-02-01", {}, "Sermão ouvido · 01/02/2023"},
      {"", "sermon_heard", {}, "Igreja Central", "Sermão ouvido · Igreja Central"},
      {"  \n ", "sermon_heard", {}, {}, "Sermão ouvido"},
      {"", "sermon_preached", {}, "  ", "Sermão pregado"},
      {"", "sermon_preached", {}, " Pr. João ", "Sermão pregado · Pr. João"},
      {"\n\n#Título colado", "note", {}, {}, "Título colado"},
  };
  for (const Case& c : cases) {
    Note n;
    n.body = c.body;
    n.kind = c.kind;
    n.eventDate = c.date;
    n.source = c.source;
    EXPECT_EQ(notePreview(n), c.preview) << c.body;
  }

  Note n{"id-1", 43, 3, 16, 18, "Texto", "note", {}, {}, 1, 2};
  // The title shows the whole verse range, while `verse` holds only its start.
  EXPECT_EQ(json(noteCard(n)), (json{{"id", "id-1"},
                                     {"title", "João 3:16–18"},
                                     {"preview", "Texto"},
                                     {"book", 43},
                                     {"chapter", 3},
                                     {"verse", 16}}));
}

TEST(NoteCard, PlainTextIsTheWholeBodyOnOneLineWithoutMarkup) {
  // Ordinary links keep their label, but images and embedded passages disappear entirely. Unlike
  // the preview, whitespace left around removed markup shrinks to one space.
  const std::pair<std::string, std::string> cases[] = {
      {"# Título\n\n- um **forte**\n- dois _leve_", "Título um forte dois leve"},
      {"Ver [[Romanos 8:1]] e [[Graça|a graça]]", "Ver Romanos 8:1 e a graça"},
      {"Foto: ![foto](anexo:abc123) fim", "Foto: fim"},
      {"![[João 3:16]]\r\nDepois", "Depois"},
      {"Um [site](https://x.org) e <u>sub</u> ~~riscado~~ ==marca== `code`",
       "Um site e sub riscado marca code"},
      {"> citação\n1. primeiro\n2. segundo", "citação primeiro segundo"},
      {"   \n\t ", ""},
  };
  for (const auto& [body, text] : cases) EXPECT_EQ(notePlainText(body), text) << body;
}

}  // namespace
}  // namespace kalamo::data
