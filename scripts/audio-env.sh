#!/usr/bin/env bash
# Runs a command with a private PulseAudio that offers named null cards
# ("Headset_Speaker", "Ringer_Speaker" and the capture "Headset_Mic"), so the
# console and the tests find real capture and playback devices on machines
# without sound hardware. Usage: scripts/audio-env.sh COMMAND [ARGS...]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if ! command -v pulseaudio >/dev/null 2>&1; then
  echo "audio-env.sh: pulseaudio is not installed (run scripts/deps.sh)" >&2
  exit 1
fi

AUDIO_HOME=$(mktemp -d /tmp/nuo-audio.XXXXXX)
chmod 700 "$AUDIO_HOME"
export HOME_BEFORE_AUDIO="${HOME:-}"
export XDG_RUNTIME_DIR="$AUDIO_HOME"
export PULSE_RUNTIME_PATH="$AUDIO_HOME/pulse"
export PULSE_SERVER="unix:$AUDIO_HOME/pulse/native"

HOME="$AUDIO_HOME" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  -L "module-native-protocol-unix socket=$AUDIO_HOME/pulse/native" \
  -L "module-null-sink sink_name=Headset sink_properties=device.description=Headset_Speaker" \
  -L "module-null-sink sink_name=Ringer sink_properties=device.description=Ringer_Speaker" \
  -L "module-remap-source master=Headset.monitor source_name=HeadsetMic source_properties=device.description=Headset_Mic" \
  >"$AUDIO_HOME/pulseaudio.log" 2>&1 &
PA_PID=$!

CHILD_PID=
cleanup() {
  [ -n "$CHILD_PID" ] && kill -TERM "$CHILD_PID" 2>/dev/null && wait "$CHILD_PID" 2>/dev/null
  kill "$PA_PID" 2>/dev/null || true
  wait "$PA_PID" 2>/dev/null || true
  rm -rf "$AUDIO_HOME"
}
trap cleanup EXIT
# A signal to this script goes on to the command, which ends in its own way.
trap '[ -n "$CHILD_PID" ] && kill -TERM "$CHILD_PID" 2>/dev/null' INT TERM HUP

ringer_ready() { pactl list short sinks 2>/dev/null | grep -q Ringer; }
if ! wait_for_child "$PA_PID" 10 ringer_ready; then
  echo "audio-env.sh: pulseaudio did not start:" >&2
  cat "$AUDIO_HOME/pulseaudio.log" >&2
  exit 1
fi

"$@" &
CHILD_PID=$!
status=0
while :; do
  wait "$CHILD_PID" && status=0 || status=$?
  # wait returns early (above 128) when a trapped signal arrives.
  kill -0 "$CHILD_PID" 2>/dev/null || break
done
CHILD_PID=
exit "$status"
