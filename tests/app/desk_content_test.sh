#!/usr/bin/env bash
# The window over real packs and a study desk in use: João 1 in the Bíblia Livre with the Greek
# of Tischendorf in the original box and thirty notes, most of them below the panel's fold. The
# self-test fails on any console error the page logs while drawing them.
#   desk_content_test.sh KALAMO_DESKTOP KALAMO KALAMO_PACK CONTENT_DIR
set -eu
desktop=$1 kalamo=$2 pack=$3 content=$4
[ -d "$content/bibles/pt-biblia-livre" ] && [ -d "$content/bibles/grc-tischendorf8" ] || {
  echo "sem a pasta de conteúdo: nada a testar"
  exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dados/packs"
"$pack" livre --source "$content/bibles/pt-biblia-livre/tr" --out "$work/dados/packs/livre.db" >/dev/null
"$pack" tischendorf --source "$content/bibles/grc-tischendorf8/unicode" \
  --out "$work/dados/packs/tischendorf.db" >/dev/null
{
  for i in $(seq 1 30); do
    printf '{"method":"createNote","args":[{"book":43,"chapter":1,"verseStart":%d,"body":"Nota %d sobre o Verbo, longa o bastante para ocupar duas linhas no cartão."}]}\n' \
      $((i % 20 + 1)) "$i"
  done
  printf '%s\n' '{"method":"device.set","args":["kalamo.reading-prefs","{\"mode\":\"study\"}"]}'
} | "$kalamo" --data-dir "$work/dados" call - >/dev/null
"$desktop" --self-test --data-dir "$work/dados" --expect-reference "Jo 1" "João 1"
