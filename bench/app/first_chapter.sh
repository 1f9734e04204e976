#!/usr/bin/env bash
# The desktop program's first chapter: `kalamo-desktop --self-test "Romanos 8"` offscreen over
# every default pack, with real speech (speech-dispatcher and espeak-ng into a PulseAudio null
# sink), RUNS times. Each run reports the frame after the chapter's verses appear, counted from
# the moment the window shows, while the page asks for the system's voice list at start (as the
# reader's player does). Prints the runs and the median.
#   bench/app/first_chapter.sh [build dir] [runs]     (KALAMO_CONTENT_DIR: ../shared/content)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-9}
content=${KALAMO_CONTENT_DIR:-$root/../shared/content}

median() { sort -n | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)]}'; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/packs"
"$build/tools/pack/kalamo-pack" defaults --content "$content" --out "$work/packs" >/dev/null 2>&1 || true
"$build/tools/kalamo/kalamo" --data-dir "$work" call device.set '["kalamo.onboarding-done","1"]' >/dev/null

chapters=()
for ((i = 1; i <= runs; i++)); do
  out=$(QT_QPA_PLATFORM=offscreen "$root/tests/app/speech_session.sh" \
    "$build/src/app/kalamo-desktop" --self-test --data-dir "$work" "Romanos 8" 2>/dev/null)
  chapter=$(sed -n 's/.*primeiro capítulo pintado: \([0-9.]*\) ms.*/\1/p' <<<"$out")
  voices=$(sed -n 's/.*vozes do sistema listadas em \(.*\)$/\1/p' <<<"$out")
  echo "run $i: first chapter ${chapter:-?} ms after the window shows (voice list: ${voices:-?})"
  chapters+=("$chapter")
done
echo "desktop first chapter after the window shows, median of $runs: $(printf '%s\n' "${chapters[@]}" | median) ms"
