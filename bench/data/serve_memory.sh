#!/bin/sh
# Memory of `kalamo serve` over a user database of 100,000 notes (notes_scale_bench writes its
# sync file; `kalamo call -` imports it): resident memory after start, after the notes page's
# first screens, after a full export, and the peak (VmHWM), read from /proc as the page's calls
# go through the real HTTP front.
#   bench/data/serve_memory.sh [BUILD_DIR] [NOTES]
# The Bible packs come from BUILD_DIR/e2e-packs (made by the browser tests' first step).
set -eu
build=${1:-build}
notes=${2:-100000}
work=$(mktemp -d)
trap 'kill "$serve" 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/bench/data/kalamo_data_notes_scale_bench" --write "$work/file.json" "$notes"
mkdir -p "$work/data/packs"
cp "$build/e2e-packs/livre.db" "$build/e2e-packs/web.db" "$work/data/packs/"
{ printf '{"method":"importSync","args":['; cat "$work/file.json"; printf ']}\n'; } |
  KALAMO_DATA_DIR="$work/data" "$build/tools/kalamo/kalamo" call - >/dev/null
rm "$work/file.json"

KALAMO_DATA_DIR="$work/data" "$build/tools/kalamo/kalamo" serve --port 0 >"$work/serve.out" &
serve=$!
until grep -q 'http://' "$work/serve.out" 2>/dev/null; do sleep 0.1; done
url=$(sed -n 's/^Kalamo no navegador: //p' "$work/serve.out")
base=${url%%/\?*}
token=${url##*token=}
# Each call prints the size of its answer, so that a refused call shows.
rpc() { curl -s -o /dev/null -w "  %{http_code} %{size_download} B\n" -X POST "$base/rpc?token=$token" -d "$1"; }
mib() { awk -v k="$1" '$1 == k":" { printf "%.0f", $2 / 1024 }' "/proc/$serve/status"; }

rpc '{"method":"device.get","args":["kalamo.x"]}'
echo "started: $(mib VmRSS) MiB resident"
for offset in 0 50 100 150; do
  rpc "{\"method\":\"listNotes\",\"args\":[50,{\"offset\":$offset}]}"
done
rpc '{"method":"listNotes","args":[50,{"search":"graça"}]}'
echo "notes page: $(mib VmRSS) MiB resident"
rpc '{"method":"exportSync","args":[]}'
echo "after an export: $(mib VmRSS) MiB resident"
echo "peak: $(mib VmHWM) MiB"
