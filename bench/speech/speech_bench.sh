#!/usr/bin/env bash
# The time from speak() to the utterance's start notification and to its first audible sample
# in a PulseAudio null sink, medians over RUNS utterances.
#   bench/speech/speech_bench.sh [build dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
exec "$root/tests/app/speech_session.sh" "$build/bench/speech/speech_start_bench" "${2:-11}"
