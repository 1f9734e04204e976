#!/usr/bin/env bash
# Whole-process search time: `kalamo search love` over the World English Bible pack against
# `diatheke -b engWEB2015eb -s lucene -k love` over the same text in SWORD with its Lucene index.
# Prints the median wall time of each (several runs after one warm-up) and their ratio.
#
# Needs (not part of the CI machine set-up):
#   apt-get install -y diatheke sword-text-web libsword-utils   # libsword-utils has mkfastmod
#   mkfastmod engWEB2015eb                                       # the Lucene index, once
#
# Usage: bench/search_vs_diatheke.sh [BUILD_DIR] [RUNS]
#   BUILD_DIR  build folder holding tools/kalamo/kalamo and tools/pack/kalamo-pack
#              (default: build); RUNS defaults to 11.
#   KALAMO_CONTENT_DIR names the open content folder (default /work/shared/content).
set -euo pipefail

build=${1:-build}
runs=${2:-11}
content=${KALAMO_CONTENT_DIR:-/work/shared/content}
kalamo=$build/tools/kalamo/kalamo
pack=$build/tools/pack/kalamo-pack
module=engWEB2015eb
word=love

for tool in "$kalamo" "$pack"; do
  [[ -x $tool ]] || { echo "não encontrado: $tool (ninja -C $build kalamo kalamo-pack)" >&2; exit 1; }
done
command -v diatheke >/dev/null || { echo "diatheke não instalado (veja o cabeçalho)" >&2; exit 1; }
source=$content/bibles/en-web/$module.imp
[[ -f $source ]] || { echo "conteúdo ausente: $source" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/packs"
"$pack" web --source "$source" --out "$work/packs/web.db" >/dev/null

if ! diatheke -b "$module" -s lucene -k "$word" | grep -q "matches total"; then
  echo "diatheke não achou \"$word\": crie o índice com mkfastmod $module" >&2
  exit 1
fi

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

hits=$("$kalamo" --data-dir "$work" search "$word" | grep -c '(web)' || true)
echo "kalamo search $word: $hits versículos na primeira página"

kalamo_ms=$(median_ms "$kalamo" --data-dir "$work" search "$word")
diatheke_ms=$(median_ms diatheke -b "$module" -s lucene -k "$word")
ratio=$(awk -v a="$kalamo_ms" -v b="$diatheke_ms" 'BEGIN {printf "%.3f", a / b}')

echo "kalamo search $word           mediana ${kalamo_ms} ms ($runs execuções)"
echo "diatheke -s lucene -k $word   mediana ${diatheke_ms} ms ($runs execuções)"
echo "razão kalamo/diatheke: $ratio (meta: até 0.25)"
