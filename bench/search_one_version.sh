#!/usr/bin/env bash
# Whole-process time of `kalamo search love --version web` over every default pack (Bibles,
# lexicon, devotionals, hymnal, books, commentaries) against the same search over a data folder
# holding the WEB pack alone. Prints the median wall time of each (several runs after one
# warm-up) and their ratio: searching one version should cost the same however many packs sit
# beside it.
#
# Usage: bench/search_one_version.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR  build folder holding tools/kalamo/kalamo and tools/pack/kalamo-pack
#              (default: build); RUNS defaults to 21.
#   KALAMO_CONTENT_DIR names the open content folder (default ../shared/content).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-21}
content=${KALAMO_CONTENT_DIR:-$root/../shared/content}
kalamo=$build/tools/kalamo/kalamo
pack=$build/tools/pack/kalamo-pack

for tool in "$kalamo" "$pack"; do
  [[ -x $tool ]] || { echo "não encontrado: $tool (ninja -C $build kalamo kalamo-pack)" >&2; exit 1; }
done
[[ -d $content ]] || { echo "conteúdo ausente: $content" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/all/packs" "$work/one/packs"
"$pack" defaults --content "$content" --out "$work/all/packs" >/dev/null
cp "$work/all/packs/web.db" "$work/one/packs/web.db"
echo "pacotes: $(ls "$work/all/packs" | grep -c '\.db$') no total, 1 sozinho"

# Median wall time in milliseconds of RUNS runs of the command (after one warm-up run).
median_ms() {
  "$@" >/dev/null 2>&1
  local times=() start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m=a[int((NR+1)/2)]; printf "%.1f", m/1000}'
}

all_ms=$(median_ms "$kalamo" --data-dir "$work/all" search love --version web)
one_ms=$(median_ms "$kalamo" --data-dir "$work/one" search love --version web)
ratio=$(awk -v a="$all_ms" -v b="$one_ms" 'BEGIN {printf "%.2f", a / b}')
echo "kalamo search love --version web, todos os pacotes  mediana ${all_ms} ms ($runs execuções)"
echo "kalamo search love --version web, só o WEB          mediana ${one_ms} ms ($runs execuções)"
echo "razão todos/só o WEB: $ratio"
