/*
 * Turns source texts into resource packs, one builder per collection. Each builder parses its
 * source into plain structures, describes the pack in a ResourceInfo, opens a writer on the output
 * path, adds the content and ends with the writer's finish(). Parsers are given a file label, so
 * that an error can name its source. The two devotionals share writeDevotional; the creeds give
 * one pack per file, the others a single pack. The BuildResult hands the row count and notes back
 * to the caller.
 */
#include "pack/sources/resource_builds.h"

#include <algorithm>
#include <map>

#include "pack/sources/book_sources.h"
#include "pack/sources/devotional_sources.h"
#include "pack/sources/hymnal_source.h"
#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace fs = std::filesystem;

namespace {

// A reading whose citation could not be read is still written and counted as a row; only its
// missing book is tallied, and a note is added when the tally is not zero.
BuildResult writeDevotional(const fs::path& out, const ResourceInfo& info,
                            const std::vector<DevotionalReading>& readings) {
  DevotionalWriter writer(out, info);
  BuildResult result{info.id, out, readings.size(), {}};
  std::size_t withoutPassage = 0;
  for (const DevotionalReading& r : readings) {
    writer.addReading(r);
    if (!r.book) ++withoutPassage;
  }
  writer.finish();
  if (withoutPassage)
    result.notes.push_back(std::to_string(withoutPassage) +
                           " leituras com citação ilegível ficaram sem passagem");
  return result;
}

// First whole number in a file name: sermon-7-8.md -> 7.
long leadingNumber(const fs::path& file) {
  const std::string stem = file.stem().string();
  const std::size_t digit = stem.find_first_of("0123456789");
  // stol stops at the first character that is not a digit. A name without digits gives 0 and so
  // sorts ahead of those numbered from 1.
  return digit == std::string::npos ? 0 : std::stol(stem.substr(digit));
}

}  // namespace

BuildResult buildSpurgeon(const fs::path& json, const fs::path& out) {
  const ResourceInfo info{"spurgeon",
                          "Morning and Evening",
                          {"Public Domain",
                           "C. H. Spurgeon, Morning and Evening (text from the Christian Classics "
                           "Ethereal Library, via straitstreet/spurgeon-devotional)",
                           "https://github.com/straitstreet/spurgeon-devotional"},
                          {{"author", "C. H. Spurgeon"}, {"languages", "en"}}};
  // The arguments are evaluated before the call, so a source that fails to parse throws before a
  // writer is opened on the output path.
  return writeDevotional(out, info, parseSpurgeon(readTextFile(json), json.filename().string()));
}

BuildResult buildDailyLight(const fs::path& psv, const fs::path& out) {
  const ResourceInfo info{"dailylight",
                          "Daily Light on the Daily Path",
                          {"Public Domain",
                           "Jonathan Bagster, Daily Light on the Daily Path (1875), KJV quotations "
                           "(text from trueChristian/daily-light)",
                           "https://github.com/trueChristian/daily-light"},
                          {{"author", "Jonathan Bagster"}, {"languages", "en"}}};
  return writeDevotional(out, info, parseDailyLight(readTextFile(psv), psv.filename().string()));
}

BuildResult buildChristInSong(const fs::path& dir, const fs::path& out) {
  // Keyed by hymn number: the map spots repeats and later hands the hymns over in ascending order,
  // whatever order the folders are walked in.
  std::map<int, Hymn> hymns;
  std::error_code ec;
  // With ec given, a folder that cannot be opened yields the end iterator, so the loop is skipped
  // and the error is raised below.
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       it != fs::recursive_directory_iterator(); ++it) {
    // The folder name need only contain "indices"; nothing beneath such a folder is visited.
    if (it->is_directory() && it->path().filename().string().find("indices") != std::string::npos) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || it->path().filename() != "docs.md") continue;
    // The hymn files are all called docs.md, so messages use the path relative to the source
    // folder to tell them apart.
    const std::string name = fs::relative(it->path(), dir).string();
    Hymn hymn = parseChristInSongHymn(readTextFile(it->path()), name);
    // Copied out first, because hymn is moved into the map and the number is still needed for the
    // message.
    const int number = hymn.number;
    if (!hymns.emplace(number, std::move(hymn)).second)
      throw SourceError(name, "número de hino repetido: " + std::to_string(number));
  }
  // Tested before the empty case, or an unreadable folder would be reported as one without hymns.
  if (ec) throw SourceError(dir.string(), "pasta ilegível: " + ec.message());
  if (hymns.empty()) throw SourceError(dir.string(), "nenhum hino (docs.md) encontrado");
  const ResourceInfo info{"christinsong",
                          "Christ in Song (1908)",
                          {"Public Domain",
                           "Christ in Song, compiled by F. E. Belden (1908); text from the Advent "
                           "Hymnals project (GospelSounders/adventhymnals)",
                           "https://github.com/GospelSounders/adventhymnals"},
                          {{"lang", "en"}, {"year", "1908"}}};
  HymnalWriter writer(out, info);
  for (const auto& [number, hymn] : hymns) writer.addHymn(hymn);
  writer.finish();
  return {info.id, out, hymns.size(), {}};
}

// Each pack is finished before the next file is read, so an error in a later file leaves the
// earlier packs written.
std::vector<BuildResult> buildCreeds(const fs::path& dir, const fs::path& outDir) {
  std::vector<BuildResult> results;
  fs::create_directories(outDir);
  for (const fs::path& file : sourceFiles(dir, ".json")) {
    const BookText book = parseCreed(readTextFile(file), file.filename().string());
    std::string id = file.stem().string();
    // The id serves as pack id and as file name, so it is settled before either is built.
    std::replace(id.begin(), id.end(), '_', '-');
    std::string attribution = book.title + ", from the Creeds.json collection (NonlinearFruit)";
    if (!book.sourceUrl.empty()) attribution += "; transcribed from " + book.sourceUrl;
    const ResourceInfo info{
        id,
        book.title,
        {"Public Domain (Unlicense)", attribution, "https://github.com/NonlinearFruit/Creeds.json"},
        {{"author", book.author},
         {"category", book.category},
         {"lang", "en"},
         {"year", book.year},
         {"series", "Creeds and Confessions"},
         {"description", book.description}}};
    const fs::path out = outDir / (id + ".db");
    BookWriter writer(out, info);
    for (const Section& s : book.sections) writer.addSection(s);
    results.push_back({id, out, book.sections.size(), {}});
    writer.finish();
  }
  return results;
}

BuildResult buildSermons(const fs::path& dir, const fs::path& out) {
  std::vector<fs::path> files = sourceFiles(dir, ".md");
  // Sorted by number, since by name "sermon-10" would come before "sermon-9". The sort is stable,
  // so files with equal numbers keep the order sourceFiles gave them.
  std::stable_sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return leadingNumber(a) < leadingNumber(b);
  });
  const ResourceInfo info{
      "spurgeon-sermons-1",
      "Spurgeon's Sermons, Volume 1",
      {"CC0 1.0",
       "Charles H. Spurgeon, sermons of 1855 (New Park Street Pulpit, volume 1); "
       "Markdown edition by lyteword/chspurgeon-sermons",
       "https://github.com/lyteword/chspurgeon-sermons"},
      {{"author", "C. H. Spurgeon"},
       {"category", kSermons},
       {"lang", "en"},
       {"year", "1855"},
       {"series", "Spurgeon's Sermons"},
       {"description",
        "The sermons preached by C. H. Spurgeon in 1855, volume 1 of the New "
        "Park Street Pulpit."}}};
  BookWriter writer(out, info);
  for (const fs::path& file : files)
    writer.addSection(parseSermon(readTextFile(file), file.filename().string()));
  BuildResult result{info.id, out, static_cast<std::size_t>(writer.sectionCount()), {}};
  writer.finish();
  return result;
}

}  // namespace kalamo::pack
