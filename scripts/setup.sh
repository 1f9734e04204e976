#!/usr/bin/env bash
# Installs everything Kalamo needs to build and test on Debian 12, then configures the build.
# Safe to run again: packages already present are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  libsqlite3-dev libicu-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libsodium-dev
  libzip-dev libyaml-cpp-dev libcpp-httplib-dev libbrotli-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev
  nodejs chromium
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin qtkeychain-qt6-dev
  libgl-dev
  libsword-utils sword-text-web sword-comm-tdavid sword-comm-mhcc sword-comm-scofield sword-dict-naves
  sword-text-sparv
  dbus gnome-keyring clang-format-14
  postgresql libpq-dev libmicrohttpd-dev libespeak-ng-dev espeak-ng-data openssl
  minisign lintian desktop-file-utils appstream file
  libreoffice-impress poppler-utils
  qt6-speech-dev qt6-speech-speechd-plugin libspeechd-dev speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  pulseaudio stress-ng libfaketime
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
install_missing() {
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Instalando: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
if ((${#missing[@]})); then
  step "apt" install_missing
fi

if [ -f ui/package.json ]; then
  step "npm ci" bash -c 'cd ui && npm ci --no-audit --no-fund'
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kalamo-ccache}"
mkdir -p "$CCACHE_DIR"
build="${KALAMO_BUILD_DIR:-build}"
# Line tables only (-g1): backtraces keep their functions and lines, and a fresh two-core build
# takes a third less time than with full debug information.
step "configure" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DKALAMO_WERROR=ON "$@"
