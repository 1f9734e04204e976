// A Markdown file's front matter on any bytes: it is found or not, read into note fields or
// refused with a FrontMatterError; nothing else escapes (no crash, no runaway recursion in the
// YAML reader), and a note written back reads as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/markdown/front_matter.h"
#include "data/markdown/note_markdown.h"
#include "fuzz_check.h"
#include "text/utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace kalamo::data;
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  try {
    const MarkdownParts parts = splitFrontMatter(text);
    FUZZ_CHECK(parts.body.size() <= text.size());
    if (!parts.frontMatter) return 0;
    const NoteFileFields fields = noteFileFields(*parts.frontMatter);
    // The importer reads only UTF-8 files.
    if (!fields.id || !isNoteFileId(*fields.id) || !kalamo::text::isWellFormedUtf8(text)) return 0;
    SyncNote note;
    note.id = *fields.id;
    note.book = 43;
    note.chapter = 3;
    note.verseStart = 16;
    note.verseEnd = 16;
    note.kind = "note";
    const MarkdownParts again = splitFrontMatter(noteMarkdown(note, parts.body, {}));
    FUZZ_CHECK(again.frontMatter && again.body == parts.body);
    FUZZ_CHECK(noteFileFields(*again.frontMatter).id == fields.id);
  } catch (const FrontMatterError&) {
  }
  return 0;
}
