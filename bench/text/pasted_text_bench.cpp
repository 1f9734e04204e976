// Text functions over what a user can paste: a prose text of N words ("Leia Romanos 8:28 e veja
// [[Jo 3:16]] …" repeated), and a run of N×5 letters without a space. Time per call should grow
// in step with N (10× the text, about 10× the time), never faster.
//
//   ninja -C BUILD text_pasted_text_bench && BUILD/bench/text/text_pasted_text_bench

#include <benchmark/benchmark.h>

#include <string>

#include "text/note_links.h"
#include "text/reference.h"
#include "text/reference_scan.h"
#include "text/snippet.h"

namespace {

std::string prose(std::int64_t words) {
  const std::string piece = "Leia Romanos 8:28 e veja [[Jo 3:16]] sobre o amor de Deus ";  // 12
  std::string text;
  for (std::int64_t i = 0; i < words; i += 12) text += piece;
  return text;
}

std::string letterRun(std::int64_t words) {
  return std::string(static_cast<std::size_t>(words) * 5, 'a');
}

template <class Fn>
void timeOver(benchmark::State& state, Fn fn) {
  const std::string text = state.range(1) == 0 ? prose(state.range(0)) : letterRun(state.range(0));
  for (auto _ : state) fn(text);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ParseReference(benchmark::State& state) {
  timeOver(state,
           [](const std::string& t) { benchmark::DoNotOptimize(kalamo::text::parseReference(t)); });
}
void BM_FindReferencesInText(benchmark::State& state) {
  timeOver(state, [](const std::string& t) {
    benchmark::DoNotOptimize(kalamo::text::findReferencesInText(t));
  });
}
void BM_MakeSnippet(benchmark::State& state) {
  timeOver(state,
           [](const std::string& t) { benchmark::DoNotOptimize(kalamo::text::makeSnippet(t, t)); });
}
void BM_NoteLinks(benchmark::State& state) {
  timeOver(state,
           [](const std::string& t) { benchmark::DoNotOptimize(kalamo::text::noteLinks(t)); });
}

// Arguments: words, shape (0 prose, 1 a run of letters).
#define PASTED(fn) \
  BENCHMARK(fn)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond)
PASTED(BM_ParseReference);
PASTED(BM_FindReferencesInText);
PASTED(BM_MakeSnippet);
PASTED(BM_NoteLinks);

}  // namespace
