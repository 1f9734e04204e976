// download_pack of a 200 MB pack from a loopback HTTP server: throughput, and how much the
// resident memory grows while it runs (VmRSS / VmHWM from /proc/self/status).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/pack_download.h"
#include "host/pack_server.h"
#include "support/temp_dir.h"

namespace {

// Downloads a generated pack three times over loopback and reports the speed beside the memory the
// process gained. A baseline is read after a small warm-up download, the peak is read after each
// large one, and the growth counters are differences from that baseline.
constexpr std::uint64_t kPackBytes = 200ull * 1000 * 1000;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
double status_kb(const std::string& field) {
  // Opened afresh on each call because the kernel produces the figures when the file is read. A
  // field that is not found gives 0.
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0;
}

void BM_DownloadPack200MB(benchmark::State& state) {
  kalamo::testing::PackServer server;
  const std::string url = server.url("/generated/" + std::to_string(kPackBytes));
  const std::string digest = kalamo::testing::sha256_of_generated(kPackBytes);
  kalamo::testing::TempDir dir;
  kalamo::testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());
  kalamo::host::download_pack("aquecimento", server.url("/generated/1000"),
                              kalamo::testing::sha256_of_generated(1000));

  // VmHWM does not fall when memory is freed, so the mark is recorded here too: with 40,000 kB
  // resident and a mark of 60,000 kB, peak_growth_kB starts from 20,000.
  const double rss_before = status_kb("VmRSS");
  state.counters["hwm_before_kB"] = status_kb("VmHWM");
  double peak_growth = 0;
  for (auto _ : state) {
    kalamo::host::download_pack("grande", url, digest);
    peak_growth = std::max(peak_growth, status_kb("VmHWM") - rss_before);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPackBytes));
  state.counters["rss_before_kB"] = rss_before;
  state.counters["rss_after_kB"] = status_kb("VmRSS");
  state.counters["rss_growth_kB"] = status_kb("VmRSS") - rss_before;
  state.counters["peak_growth_kB"] = peak_growth;
}
BENCHMARK(BM_DownloadPack200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
