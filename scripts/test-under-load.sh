#!/usr/bin/env bash
# Runs the whole suite RUNS times in a row (default 3) while stress-ng keeps every core busy, to
# find tests that depend on the machine's speed. Needs a configured build (scripts/setup.sh).
#   scripts/test-under-load.sh [RUNS]     (KALAMO_BUILD_DIR as for scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kalamo-ccache}"
build="${KALAMO_BUILD_DIR:-build}"
runs="${1:-3}"
cmake --build "$build"
stress-ng --cpu 0 --cpu-load 100 --quiet &
hog=$!
trap 'kill "$hog" 2>/dev/null || true' EXIT
failed=0
for run in $(seq 1 "$runs"); do
  echo "== run $run of $runs under load"
  step "tests (run $run)" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || failed=$((failed + 1))
done
echo "== $failed of $runs runs failed"
((failed == 0))
