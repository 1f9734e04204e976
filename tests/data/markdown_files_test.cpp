// The pieces of a Markdown export and import that are plain functions: file names every system
// accepts, link targets, paths kept inside the folder, timestamps, and front matter read back
// as written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "data/markdown/file_names.h"
#include "data/markdown/front_matter.h"
#include "data/markdown/note_folder.h"
#include "data/markdown/note_markdown.h"
#include "data/support.h"

namespace kalamo::data {
namespace {

// Forbidden and control characters count as spaces, runs of spaces shrink to one, and dots or
// spaces at either end go. Windows device names are matched without case and even with an
// extension, so "com1.txt" gets the underscore, while "COM10" is an ordinary name and stays.
TEST(MarkdownFileNames, AreValidOnWindowsAndMacAndReadable) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"2026-01-04 Romanos 8.28 Pr. João: Igreja", "2026-01-04 Romanos 8.28 Pr. João Igreja"},
      {"a<b>c\"d/e\\f|g?h*i", "a b c d e f g h i"},
      {"linha\tcom\ncontrole\x7f", "linha com controle"},
      {"...escondido...", "escondido"},
      {"termina em ponto. ", "termina em ponto"},
      {"CON", "CON_"},
      {"com1.txt", "com1.txt_"},
      {"COM10", "COM10"},
      {"   ", "Nota"},
      {"", "Nota"},
  };
  // The second argument is the fallback, used when nothing is left of the text after trimming, as
  // with "   ".
  for (const auto& c : cases) EXPECT_EQ(safeFileName(c.text, "Nota"), c.name) << c.text;

  // The limit counts UTF-8 bytes, and "ç" takes two. Forty letters plus "ç" need 42, so a limit of
  // 41 drops the whole letter and 42 keeps it.
  const std::string cut = safeFileName(std::string(40, 'a') + "ção", "Nota", 41);
  EXPECT_EQ(cut, std::string(40, 'a')) << "never half a character";
  EXPECT_EQ(safeFileName(std::string(40, 'a') + "ção", "Nota", 42), std::string(40, 'a') + "ç");

  // One object remembers the names already given out, so it must live as long as the folder is
  // being filled. The number counts on across spellings that fold to the same name, and the
  // extension is part of the comparison, which is why "Graça.png" starts afresh.
  UniqueNames names;
  EXPECT_EQ(names.take("Graça", ".md"), "Graça.md");
  EXPECT_EQ(names.take("graca", ".md"), "graca (2).md") << "equal without case or accents";
  EXPECT_EQ(names.take("Graça", ".md"), "Graça (3).md");
  EXPECT_EQ(names.take("Graça", ".png"), "Graça.png");
}

TEST(MarkdownFileNames, LinkTargetsSurviveMarkdownAndComeBack) {
  for (const char* path : {"../anexos/Foto do culto (2).png", "a%b#c?d[e]f<g>h.md",
                           "anexos/Gravação 12-05.m4a", "plain/path.md"}) {
    const std::string target = linkTarget(path);
    // Any of these characters could end a Markdown destination early or be read as a URL query or
    // fragment. The percent sign is not in the set because the escapes themselves need it.
    EXPECT_EQ(target.find_first_of(" ()[]<>#?"), std::string::npos) << target;
    EXPECT_EQ(percentDecoded(target), path);
  }
  EXPECT_EQ(percentDecoded("100%"), "100%") << "a malformed escape stays";
  EXPECT_EQ(percentDecoded("%zz%4"), "%zz%4");
}

TEST(MarkdownFolderPaths, StayInsideTheFolder) {
  const struct {
    const char* from;
    const char* target;
    std::optional<std::string> path;
  } cases[] = {
      {"45 Romanos/a.md", "../anexos/f.png", "anexos/f.png"},
      {"45 Romanos/a.md", "./b.md", "45 Romanos/b.md"},
      {"a.md", "imgs\\f.png", "imgs/f.png"},
      {"a.md", "imgs//./f.png", "imgs/f.png"},
      {"a.md", "../f.png", std::nullopt},
      {"45 Romanos/a.md", "../../f.png", std::nullopt},
      {"a.md", "x/../../f.png", std::nullopt},
      {"a.md", "/etc/passwd", std::nullopt},
      {"a.md", "C:/Users/f.png", std::nullopt},
      {"a.md", "file:///etc/f.png", std::nullopt},
      {"a.md", "", std::nullopt},
  };
  // The target is resolved from the folder of the note that holds it. For "x/../../f.png" in
  // "a.md", the first ".." returns to the root and the second would leave it, so there is no path.
  // Backslashes separate like slashes, and empty or "." segments vanish.
  for (const auto& c : cases) EXPECT_EQ(joinInside(c.from, c.target), c.path) << c.target;

  EXPECT_TRUE(isAddressTarget("https://exemplo.org"));
  EXPECT_TRUE(isAddressTarget("anexo:abc123"));
  EXPECT_TRUE(isAddressTarget("#titulo"));
  // A single letter before the colon is a drive, not a scheme. File URLs are not addresses either,
  // and joinInside refuses both forms.
  EXPECT_FALSE(isAddressTarget("C:\\x.png"));
  EXPECT_FALSE(isAddressTarget("file:///x.png"));
  EXPECT_FALSE(isAddressTarget("anexos/x.png"));
}

TEST(MarkdownTimestamps, KeepTheMillisecondAndReadOtherForms) {
  // POSIX zones count hours west of UTC as positive, so this is UTC-3, without daylight saving.
  kalamo::testing::ScopedTimeZone tz("<-03>3");
  constexpr std::int64_t ms = 1'767'657'600'123;  // 2026-01-06T00:00:00.123Z
  EXPECT_EQ(isoTimestamp(ms), "2026-01-05T21:00:00.123-03:00");
  EXPECT_EQ(parseTimestamp(isoTimestamp(ms)), ms);
  const struct {
    const char* text;
    std::optional<std::int64_t> ms;
  } cases[] = {
      {"2026-01-06T00:00:00.123Z", ms},      {"2026-01-06 00:00:00.123+0000", ms},
      {"2026-01-05T21:00:00.123", ms},       {"2026-01-05T21:00", ms - 123},
      {"2026-01-06T02:30:00.123+02:30", ms}, {"2026-01-06", ms - 123 + 3 * 3'600'000},
      {"2026-02-30", std::nullopt},          {"2026-01-06T25:00", std::nullopt},
      {"6 de janeiro", std::nullopt},        {"2026-01-06T00:00+3", std::nullopt},
  };
  // A time without an offset is local, and a bare date is local midnight, here 03:00 UTC, hence
  // the three hours added. Missing seconds read as zero. A day such as February 30 is refused
  // instead of rolling into March.
  for (const auto& c : cases) EXPECT_EQ(parseTimestamp(c.text), c.ms) << c.text;
}

TEST(MarkdownFrontMatter, IsFoundOnlyAtTheTopAndTheBodyIsKeptByteForByte) {
  const struct {
    const char* text;
    bool frontMatter;
    const char* body;
  } cases[] = {
      {"---\nid: x\n---\ncorpo\n", true, "corpo\n"},
      {"\xEF\xBB\xBF---\r\nid: x\r\n...\r\n\r\ncorpo", true, "\r\ncorpo"},
      {"---\n---\n---\nnão é cabeçalho\n", true, "---\nnão é cabeçalho\n"},
      {"---\nid: x\nsem fim", false, "---\nid: x\nsem fim"},
      {"texto\n---\nid: x\n---\n", false, "texto\n---\nid: x\n---\n"},
  };
  for (const auto& c : cases) {
    // Either "---" or "..." closes the block, and the body starts right after that line, so a
    // blank line there is kept. An empty block still counts as front matter, and without a closing
    // line the whole text is body.
    const MarkdownParts parts = splitFrontMatter(c.text);
    EXPECT_EQ(parts.frontMatter.has_value(), c.frontMatter) << c.text;
    EXPECT_EQ(parts.body, c.body) << c.text;
  }
  // A properly closed block that holds a list or broken YAML throws; it does not fall back to
  // being body text.
  for (const char* bad : {"---\n- uma\n- lista\n---\n", "---\nid: [\n---\n"})
    EXPECT_THROW(splitFrontMatter(bad), FrontMatterError) << bad;
}

TEST(MarkdownFrontMatter, ValuesYamlWouldMisreadAreWrittenSoTheyReadBack) {
  SyncNote note;
  note.book = 45;
  note.chapter = 8;
  note.verseStart = 28;
  note.verseEnd = 28;
  note.kind = "sermon_heard";
  note.eventDate = "2026-01-04";
  // Written bare, these would turn into nulls, booleans, numbers, lists, maps or comments, lose a
  // leading space, or fail to parse.
  for (const char* tricky : {"~", "null", "true", "123", "- x", "#x", "a: b", " lead", "'q'",
                             "\"q\"", "[x]", "{x}", "é|ç", "@x", "%x", "x\ny"}) {
    note.id = tricky;
    note.source = tricky;
    const MarkdownParts parts = splitFrontMatter(noteMarkdown(note, "corpo", {}));
    ASSERT_TRUE(parts.frontMatter) << tricky;
    const NoteFileFields fields = noteFileFields(*parts.frontMatter);
    EXPECT_EQ(fields.id, tricky);
    // The note's source travels under the field read back as preacher.
    EXPECT_EQ(fields.preacher, tricky);
    EXPECT_EQ(parts.body, "corpo");
  }
}

}  // namespace
}  // namespace kalamo::data
