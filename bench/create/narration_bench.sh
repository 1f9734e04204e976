#!/usr/bin/env bash
# Chunking Salmos 119 (Bíblia Livre) for reading aloud, medians of nine repetitions.
#   bench/create/narration_bench.sh [build dir]
# Needs the Bíblia Livre pack the browser suites build (build/e2e-packs/livre.db).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir "$data/packs"
cp "$build/e2e-packs/livre.db" "$data/packs/"
"$build/tools/kalamo/kalamo" --data-dir "$data" call getPassage \
  '[{"ref":"Salmos 119","version":"livre","parallel":[]}]' >"$data/passage.json"
KALAMO_BENCH_PASSAGE="$data/passage.json" "$build/bench/create/create_narration_bench" \
  --benchmark_filter='.*' | grep -E "chunks|median"
