#!/usr/bin/env bash
# Runs the command given in "$@" with real speech and no sound card: a PulseAudio null sink and
# speech-dispatcher (espeak-ng) in a private runtime folder, both stopped afterwards. Runs as
# root too: PulseAudio's -n with its own XDG_RUNTIME_DIR only warns there. The sink's name is
# exported as KALAMO_SPEECH_SINK for tests that listen to it.
set -uo pipefail
for tool in pulseaudio speech-dispatcher pactl; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool não está instalado (pacotes pulseaudio e speech-dispatcher-espeak-ng)."
    exit 77
  fi
done
run="$(mktemp -d)"
chmod 700 "$run"
export XDG_RUNTIME_DIR="$run" PULSE_RUNTIME_PATH="$run/pulse" KALAMO_SPEECH_SINK=null
stop() {
  [ -f "$run/speechd.pid" ] && kill "$(cat "$run/speechd.pid")" 2>/dev/null
  [ -f "$run/pulse/pid" ] && kill "$(cat "$run/pulse/pid")" 2>/dev/null
  sleep 0.2
  rm -rf "$run"
}
trap stop EXIT
pulseaudio -n --load="module-null-sink sink_name=null" --load=module-native-protocol-unix \
  --exit-idle-time=-1 --daemonize=yes --log-target=file:"$run/pulse.log" </dev/null >/dev/null 2>&1
for _ in $(seq 300); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "PulseAudio não iniciou:"; cat "$run/pulse.log"; exit 1; }
speech-dispatcher -d -t 0 -P "$run/speechd.pid" </dev/null >/dev/null 2>&1
for _ in $(seq 300); do [ -S "$run/speech-dispatcher/speechd.sock" ] && break; sleep 0.1; done
"$@"
