// parseReference over the kinds of text people type: plain abbreviations, accented names,
// ordinals, a unique prefix and a miss. Run with --benchmark_repetitions and read the medians.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "text/books.h"
#include "text/reference.h"

namespace {

void BM_ParseReference(benchmark::State& state, std::string text) {
  kalamo::text::resolveBook("gn");  // builds the catalogue and the key map once
  for (auto _ : state) {
    auto ref = kalamo::text::parseReference(text);
    benchmark::DoNotOptimize(ref);
  }
}

void BM_ParseReferenceMix(benchmark::State& state) {
  const std::vector<std::string> texts = {
      "Rm 8:28",   "João 3:16-18",  "1 Co 13:4", "Gn 1",     "Salmos 23", "Primeira Coríntios 13,4",
      "II Reis 2", "Apocalipse 22", "gene 1",    "Eclesi 3", "Jó 1",      "Song of Songs 2"};
  kalamo::text::resolveBook("gn");
  std::size_t i = 0;
  for (auto _ : state) {
    auto ref = kalamo::text::parseReference(texts[i]);
    benchmark::DoNotOptimize(ref);
    if (++i == texts.size()) i = 0;
  }
}

void BM_FormatReference(benchmark::State& state) {
  const kalamo::text::PassageRef ref{43, 3, 16, 18};
  for (auto _ : state) benchmark::DoNotOptimize(kalamo::text::formatReference(ref));
}

}  // namespace

BENCHMARK_CAPTURE(BM_ParseReference, ascii_abbrev, std::string("Rm 8:28"));
BENCHMARK_CAPTURE(BM_ParseReference, accented_range, std::string("João 3:16-18"));
BENCHMARK_CAPTURE(BM_ParseReference, ordinal_word, std::string("Primeira Coríntios 13,4"));
BENCHMARK_CAPTURE(BM_ParseReference, roman_ordinal, std::string("II Reis 2"));
BENCHMARK_CAPTURE(BM_ParseReference, unique_prefix, std::string("gene 1"));
BENCHMARK_CAPTURE(BM_ParseReference, shared_prefix_miss, std::string("Eclesi 3"));
BENCHMARK_CAPTURE(BM_ParseReference, job_exception, std::string("Jó 1"));
BENCHMARK(BM_ParseReferenceMix);
BENCHMARK(BM_FormatReference);
