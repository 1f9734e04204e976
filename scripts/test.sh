#!/usr/bin/env bash
# The fresh-machine test command: installs dependencies, configures, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh
step "setup" scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kalamo-ccache}"
build="${KALAMO_BUILD_DIR:-build}"
step "build" cmake --build "$build"
step "tests" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
