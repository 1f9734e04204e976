// Cost of one search-result snippet on a 300-character verse, with plain words and with a quoted
// phrase.
//   text_snippet_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <string>

#include "text/snippet.h"

namespace {

// A 300-character verse (the start of Ester 8:9)
// with hits near the start and further on.
const std::string kVerse =
    "Então foram chamados os escrivães do rei naquele mesmo tempo, no mês terceiro, que é o mês de "
    "Sivã, aos vinte e três do mesmo; e foi escrito conforme tudo quanto ordenou Mardoqueu aos "
    "judeus, "
    "e aos sátrapas, aos capitães e aos príncipes das províncias que se estendem desde a Índia até "
    "a "
    "Etiópia, cento e vinte e sete províncias, a cada pr";

void BM_MakeSnippet_Verse300(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(kalamo::text::makeSnippet(kVerse, "judeus províncias", 70));
}
BENCHMARK(BM_MakeSnippet_Verse300)->Unit(benchmark::kMicrosecond);

// The same verse with a quoted phrase, as the search box reads it.
void BM_MakeQuotedSnippet_Verse300(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(
        kalamo::text::makeQuotedSnippet(kVerse, "judeus \"cento e vinte e sete províncias\"", 70));
}
BENCHMARK(BM_MakeQuotedSnippet_Verse300)->Unit(benchmark::kMicrosecond);

}  // namespace
