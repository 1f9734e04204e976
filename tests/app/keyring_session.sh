#!/usr/bin/env bash
# Runs the test program given as $1 (with the arguments after it) on a private D-Bus session with an unlocked gnome-keyring
# (Secret Service) in a temporary home, so that no real keyring is ever touched.
set -euo pipefail
for tool in dbus-run-session gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool não está instalado (pacotes dbus e gnome-keyring); teste do cofre de senhas não executado."
    exit 77
  fi
done
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen
exec dbus-run-session -- bash -c '
  printf "kalamo-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$0" "$@"' "$@"
