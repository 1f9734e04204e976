// Verifying the minisign signature of a 150 MB update bundle, in both of minisign's forms: the
// pre-hashed one it writes by default and the legacy one (-l). The bundle is signed here with
// Debian's minisign and a key pair made for the run.
//   build/bench/host/kalamo_host_bench --benchmark_filter=Minisign --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "host/minisign.h"
#include "host/signing_support.h"
#include "support/temp_dir.h"

namespace {

// Times signature checks over a file of pseudo-random bytes. SignedBundle writes the file, makes a
// key pair and signs the file twice with the minisign command. bundle() does this once for both
// benchmarks, and verify() times the check of one signature form, or skips when the setup failed.
constexpr std::size_t kBundleBytes = 150ull * 1024 * 1024;

struct SignedBundle {
  kalamo::testing::TempDir dir;
  std::filesystem::path file = dir.path() / "kalamo-0.6.0.zip";
  kalamo::host::MinisignKey key;
  std::string hashed, legacy;
  bool ok = false;

  SignedBundle() {
    {
      std::ofstream out(file, std::ios::binary);
      std::mt19937_64 random(7);
      // The block is 1 MiB, so the loop below writes exactly 150 of them. It is refilled eight
      // bytes at a time before each write, and the fixed seed repeats the same sequence on every
      // run.
      std::string block(1 << 20, '\0');
      for (std::size_t written = 0; written < kBundleBytes; written += block.size()) {
        for (std::size_t i = 0; i < block.size(); i += 8) {
          const std::uint64_t r = random();
          block.replace(i, 8, reinterpret_cast<const char*>(&r), 8);
        }
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
      }
    }
    // Holds an opening quote that each command closes after the file name, as in '/tmp/x/k.pub'.
    const std::string d = "'" + dir.path().string() + "/";
    const auto run = [](const std::string& c) {
      return std::system((c + " >/dev/null 2>&1").c_str()) == 0;
    };
    // -W makes a key without a password, so signing does not stop to ask for one. The output
    // stream has left its scope by now, so the data is flushed before minisign reads the file.
    ok = run("minisign -G -W -p " + d + "k.pub' -s " + d + "k.key'") &&
         run("minisign -S -s " + d + "k.key' -m '" + file.string() + "' -x " + d + "h.sig'") &&
         run("minisign -S -l -s " + d + "k.key' -m '" + file.string() + "' -x " + d + "l.sig'");
    // The key and both signatures stay unset on this path, which is why verify() looks at ok
    // first.
    if (!ok) return;
    key = *kalamo::host::parseMinisignKey(kalamo::testing::readAll(dir.path() / "k.pub"));
    hashed = kalamo::testing::readAll(dir.path() / "h.sig");
    legacy = kalamo::testing::readAll(dir.path() / "l.sig");
  }
};

SignedBundle& bundle() {
  static SignedBundle b;
  return b;
}

void verify(benchmark::State& state, bool legacyForm) {
  SignedBundle& b = bundle();
  if (!b.ok) {
    state.SkipWithError("minisign is not installed");
    return;
  }
  for (auto _ : state)
    kalamo::host::verifyMinisign(b.file, legacyForm ? b.legacy : b.hashed, b.key);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBundleBytes));
}

void BM_MinisignVerify150MB_Prehashed(benchmark::State& state) { verify(state, false); }
void BM_MinisignVerify150MB_Legacy(benchmark::State& state) { verify(state, true); }
BENCHMARK(BM_MinisignVerify150MB_Prehashed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_MinisignVerify150MB_Legacy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
