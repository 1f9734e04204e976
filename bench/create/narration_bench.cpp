// Chunking a whole chapter for reading aloud: the passage record's items and their chunks, and
// the full plan the page asks for (chunks, unit steps and progress). The chapter is the reader's
// passage record as JSON, named by KALAMO_BENCH_PASSAGE (narration_bench.sh writes Salmos 119).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "create/narration_chunks.h"

namespace {

nlohmann::json passage;

void ChunkChapter(benchmark::State& state) {
  for (auto _ : state) {
    auto chunks = kalamo::create::narrationChunks(kalamo::create::passageItems(passage));
    benchmark::DoNotOptimize(chunks);
  }
}
BENCHMARK(ChunkChapter)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

void PlanChapter(benchmark::State& state) {
  for (auto _ : state) {
    const auto chunks = kalamo::create::narrationChunks(kalamo::create::passageItems(passage));
    double sum = 0;
    for (const auto& c : chunks) {
      sum += kalamo::create::progressAt(chunks, c.index);
      benchmark::DoNotOptimize(kalamo::create::nextUnitStart(chunks, c.index));
      benchmark::DoNotOptimize(kalamo::create::previousUnitStart(chunks, c.index));
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(PlanChapter)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
  const char* file = std::getenv("KALAMO_BENCH_PASSAGE");
  std::ifstream in(file ? file : "");
  if (!in) {
    std::cerr << "KALAMO_BENCH_PASSAGE must name a passage record (see narration_bench.sh)\n";
    return 2;
  }
  passage = nlohmann::json::parse(in);
  std::cout << passage.value("title", "") << ": " << passage["rows"].size() << " verses, "
            << kalamo::create::narrationChunks(kalamo::create::passageItems(passage)).size()
            << " chunks\n";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
