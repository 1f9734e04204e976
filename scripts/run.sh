#!/usr/bin/env bash
# Runs Kalamo on a fresh Debian 12 machine: installs what is missing, builds, builds the shipped
# packs from the open content folder (once), then opens the desktop window — or, without a
# display, starts browser mode and prints the address to open.
#   KALAMO_CONTENT_DIR  open content sources (default ../shared/content)
#   KALAMO_BUILD_DIR    build folder (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kalamo-ccache}"
build="${KALAMO_BUILD_DIR:-build}"
cmake --build "$build" --target kalamo kalamo-pack kalamo-desktop

content="${KALAMO_CONTENT_DIR:-$(pwd)/../shared/content}"
packs="$build/src/app/resources/packs"
if ! compgen -G "$packs/*.db" >/dev/null; then
  mkdir -p "$packs"
  if [ -d "$content" ]; then
    echo "Construindo os pacotes de $content ..."
    "$build/tools/pack/kalamo-pack" defaults --content "$content" --out "$packs"
  else
    # Without the content folder: the World English Bible of Debian's sword-text-web.
    echo "Pasta de conteúdo ausente: construindo a World English Bible do pacote sword-text-web ..."
    imp=$(mktemp --suffix=.imp)
    mod2imp engWEB2015eb >"$imp"
    "$build/tools/pack/kalamo-pack" web --source "$imp" --out "$packs/web.db"
    rm -f "$imp"
  fi
fi

[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/src/app/kalamo-desktop" "$@"
fi
echo "Sem tela disponível: abrindo o Kalamo no navegador (Ctrl+C encerra)."
exec "$build/tools/kalamo/kalamo" serve --shipped-packs "$packs" "$@"
