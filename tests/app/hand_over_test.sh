#!/usr/bin/env bash
# A second kalamo-desktop on the data folder of a running window hands its reference over and
# exits 0; the running window (a self-test waiting for that passage) opens it and passes.
#   hand_over_test.sh KALAMO_DESKTOP
set -u
desktop=$1
work=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$desktop" --self-test --data-dir "$work/dados" --expect-reference "Romanos 8" >"$work/first.txt" 2>&1 &
first=$!
# The second launch goes once the first window shows its page.
for _ in $(seq 1 900); do
  grep -q "interface montada" "$work/first.txt" && break
  kill -0 "$first" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "interface montada" "$work/first.txt"; then
  cat "$work/first.txt"
  echo "a primeira janela não montou a interface"
  exit 1
fi

timeout 60 "$desktop" --data-dir "$work/dados" Romanos 8 >"$work/second.txt" 2>&1
second=$?
wait "$first"
first_status=$?
first=
echo "--- primeira janela (status $first_status)"
cat "$work/first.txt"
echo "--- segunda execução (status $second)"
cat "$work/second.txt"
[ "$second" -eq 0 ] && [ "$first_status" -eq 0 ]
