// Per-call latency of the mark stores on a real WAL user database: writing a verse mark, and
// reading a chapter's verse marks, text marks and ink (50 records each) the way the reader does
// when it opens a chapter. Each call is timed on its own; the p50_ms and p95_ms counters are the
// median and 95th percentile of those calls.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "data/repos/ink_repo.h"
#include "data/repos/marks_repo.h"
#include "data/repos/text_marks_repo.h"
#include "data/support.h"

namespace {

using namespace kalamo;

constexpr std::array<const char*, 5> kColors = {"yellow", "green", "blue", "pink", "purple"};

template <class Call>
void timeEach(benchmark::State& state, Call&& call) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    call();
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

void MarksRepoSet(benchmark::State& state) {
  testing::UserDb db;
  data::MarksRepo marks(db.client());
  std::int64_t i = 0;
  timeEach(state, [&] {
    marks.set(43, 3, 1 + i % 36, i % 2 ? "underline" : "highlight", kColors[i % 5]);
    ++i;
  });
}
BENCHMARK(MarksRepoSet)->Unit(benchmark::kMillisecond)->Iterations(3000);

void ChapterMarksOfAllKinds(benchmark::State& state) {
  testing::UserDb db;
  data::MarksRepo marks(db.client());
  data::TextMarksRepo textMarks(db.client());
  data::InkRepo ink(db.client());
  for (int n = 0; n < 50; ++n) {
    // Other chapters hold records too, so the reads go through the indexes.
    for (const std::int64_t chapter : {2, 3, 4}) {
      marks.set(43, chapter, 1 + n / 2, n % 2 ? "underline" : "highlight", kColors[n % 5]);
      data::TextMark t;
      t.book = 43;
      t.chapter = chapter;
      t.verse = 1 + n % 36;
      t.translationId = "arc";
      t.start = n;
      t.end = n + 8;
      t.quote = "o mundo";
      t.style = n % 2 ? "underline" : "highlight";
      t.color = kColors[n % 5];
      textMarks.set(t);
      ink.set({{},
               43,
               chapter,
               1 + n % 36,
               "pen",
               "#334455",
               2,
               R"({"pts":[[10,10,50],[20,24,55],[30,31,60],[44,40,62]]})"});
    }
  }
  timeEach(state, [&] {
    auto v = marks.forChapter(43, 3);
    auto t = textMarks.forChapter(43, 3, "arc");
    auto s = ink.forChapter(43, 3);
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(s);
  });
}
BENCHMARK(ChapterMarksOfAllKinds)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
