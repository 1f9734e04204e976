#!/usr/bin/env bash
# Start-up and bridge figures of the desktop program and browser mode.
#   bench/app/desktop_bench.sh [build dir] [runs]
# Desktop: `kalamo-desktop --self-test` offscreen, RUNS times; each run reports the first
# contentful paint after process start and the median of 200 bridge calls. Browser mode: the
# same trivial call from Chromium through `kalamo serve`. Prints medians.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-7}
desktop=$build/src/app/kalamo-desktop

median() { sort -n | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)]}'; }

starts=() bridges=()
for ((i = 1; i <= runs; i++)); do
  out=$(QT_QPA_PLATFORM=offscreen "$desktop" --self-test 2>/dev/null)
  start=$(sed -n 's/.*primeiro quadro pintado: \([0-9.]*\) ms.*/\1/p' <<<"$out")
  bridge=$(sed -n 's/.*ponte: mediana de \([0-9.]*\) ms.*/\1/p' <<<"$out")
  echo "run $i: first paint ${start:-?} ms, bridge p50 ${bridge:-?} ms"
  starts+=("$start") bridges+=("$bridge")
done
echo "desktop cold start to first paint, median of $runs: $(printf '%s\n' "${starts[@]}" | median) ms"
echo "desktop bridge round trip p50, median of $runs: $(printf '%s\n' "${bridges[@]}" | median) ms"

KALAMO_BIN=$build/tools/kalamo/kalamo node "$root/bench/ui/bridge_roundtrip.mjs" 5
