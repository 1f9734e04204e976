// Indexing cost of the search normaliser over a whole Bible.
//   text_normalize_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// Reads the Bíblia Livre sources from $KALAMO_CONTENT_DIR (default: the build's content folder).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text/normalize.h"

namespace {

// The environment variable wins only when it is set and not empty; otherwise the compile-time
// macro of the same name gives the folder.
std::filesystem::path contentDir() {
  const char* dir = std::getenv("KALAMO_CONTENT_DIR");
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(KALAMO_CONTENT_DIR);
}

// The verse texts of one tagged book file: the lines after each `\v` marker, without footnotes,
// headers or tags.
void readVerses(const std::filesystem::path& file, std::vector<std::string>& verses) {
  std::ifstream in(file);
  std::string line;
  bool inVerse = false;
  bool inSkipped = false;
  while (std::getline(in, line)) {
    if (line.starts_with("\\v ")) {
      verses.emplace_back();
      // Never set back to false: it only drops the text that comes before the first verse marker.
      // The rest of the marker's own line is not stored.
      inVerse = true;
    } else if (line == "\\fn" || line == "\\key" || line == "\\psalm-title" ||
               line.starts_with("\\name") || line == "\\abbreviation" || line == "\\ubs-code") {
      inSkipped = true;
    } else if (line.starts_with("\\*")) {
      // Closing tags must be tested before the general backslash case, or a skipped part would
      // never end. The end of `\added` is the exception: added words can sit inside a footnote,
      // and the footnote text after them must stay skipped until its own closing tag.
      if (line != "\\*added") inSkipped = false;
    } else if (line.starts_with("\\")) {
      // Drops the tag line alone, so the words after an opening `\added` still join the verse.
      continue;
    } else if (inVerse && !inSkipped) {
      // getline has removed the newline and nothing replaces it, so "a" then "b" becomes "ab":
      // spaces between pieces come from the source lines.
      verses.back() += line;
    }
  }
}

// The files are read once, on the first call, and both benchmarks share the result. Both call this
// before their timed loop, so disk reads stay out of the figures. A missing folder gives an empty
// list, which they report as an error.
const std::vector<std::string>& bibleVerses() {
  static const std::vector<std::string> verses = [] {
    std::vector<std::string> all;
    const std::filesystem::path dir = contentDir() / "bibles/pt-biblia-livre/tr";
    if (std::filesystem::is_directory(dir))
      for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".txt") readVerses(entry.path(), all);
    return all;
  }();
  return verses;
}

void BM_NormalizeForIndex_WholeBibleByVerse(benchmark::State& state) {
  const std::vector<std::string>& verses = bibleVerses();
  if (verses.empty()) return state.SkipWithError("Bíblia Livre sources not found");
  size_t bytes = 0;
  for (const std::string& v : verses) bytes += v.size();
  for (auto _ : state)
    for (const std::string& v : verses)
      benchmark::DoNotOptimize(kalamo::text::normalizeForIndex(v));
  // `bytes` is the size of one pass over the verses, so 10 iterations over 4 MB count as 40 MB.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["verses"] = static_cast<double>(verses.size());
}
BENCHMARK(BM_NormalizeForIndex_WholeBibleByVerse)->Unit(benchmark::kMillisecond);

void BM_NormalizeForIndex_WholeBibleAsOneText(benchmark::State& state) {
  // Joined before timing starts. The newline after each verse counts in the size, so a pass here
  // has one byte per verse more than the benchmark above.
  std::string all;
  for (const std::string& v : bibleVerses()) all += v + "\n";
  if (all.empty()) return state.SkipWithError("Bíblia Livre sources not found");
  for (auto _ : state) benchmark::DoNotOptimize(kalamo::text::normalizeForIndex(all));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * all.size()));
}
BENCHMARK(BM_NormalizeForIndex_WholeBibleAsOneText)->Unit(benchmark::kMillisecond);

}  // namespace
