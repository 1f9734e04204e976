#pragma once
// Median single-call timing for benchmarks: Google Benchmark reports means over batches, while
// the figures asked of this program are medians of single calls.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kalamo::bench {

// Runs `call` once per iteration and reports the median single-call time in microseconds as
// the counter p50_us.
template <class Call>
void timeCalls(benchmark::State& state, Call call) {
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    call();
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  if (micros.empty()) return;
  std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
}

}  // namespace kalamo::bench
