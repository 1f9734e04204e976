/*
 * Shortens a day's readings by joining consecutive whole chapters of one book into a range,
 * keeping the order of the list.
 */
#include "text/plans_compact.h"

#include <optional>

#include "text/books.h"
#include "text/reference.h"

namespace kalamo::text {

namespace {

struct ChapterRun {
  int book;
  int from;
  int to;
};

std::string runText(const ChapterRun& run) {
  std::string text = std::string(bookInfo(run.book).names.pt) + " " + std::to_string(run.from);
  if (run.to != run.from) text += "\u2013" + std::to_string(run.to);
  return text;
}

}  // namespace

std::vector<std::string> compactReadings(const std::vector<std::string>& readings) {
  std::vector<std::string> out;
  std::optional<ChapterRun> open;
  const auto close = [&] {
    if (open) out.push_back(runText(*open));
    open.reset();
  };
  for (const std::string& reading : readings) {
    const std::optional<PassageRef> ref = parseReference(reading, {.lang = "pt"});
    // Text that doesn't parse, whole books and verse readings are kept as written. The open run is
    // closed first, or it would come out after them.
    if (!ref || !ref->chapter || ref->verseStart) {
      close();
      out.push_back(reading);
      continue;
    }
    // "Gênesis 1", "Gênesis 2", "Gênesis 4" become "Gênesis 1–2" and "Gênesis 4".
    if (open && open->book == ref->book && *ref->chapter == open->to + 1) {
      open->to = *ref->chapter;
      continue;
    }
    close();
    open = ChapterRun{ref->book, *ref->chapter, *ref->chapter};
  }
  // The last run has no reading after it to close it.
  close();
  return out;
}

}  // namespace kalamo::text
