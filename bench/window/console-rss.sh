#!/usr/bin/env bash
# Resident memory of the console (offscreen, configured in a throw-away
# sandbox, after it settles) and of nuoconsole-config reading one setting.
# Run it under scripts/audio-env.sh so that the console finds sound devices.
#   bench/window/console-rss.sh BIN_DIR [seconds]
set -euo pipefail
bin=$(cd "$1" && pwd)
settle=${2:-6}
root=$(mktemp -d)
pid=
# The console is waited for: it writes its logs until it has ended.
trap '[ -n "$pid" ] && { kill "$pid"; wait "$pid"; } 2>/dev/null; rm -rf "$root"' EXIT
. "$(dirname "$0")/../console-sandbox.sh"
console_sandbox "$root" "$bin"
export QT_QPA_PLATFORM=offscreen NUOCONSOLE_NONINTERACTIVE=1
cfg="$bin/nuoconsole-config"
console_account "$bin" 127.0.0.1:5999 5998
"$cfg" set queues QUEUE QUEUESLIST 10001,10002,10003
"$cfg" set peers PEER PEERSLIST 20001,20002,20003,20004,20005,20006
"$cfg" set parkinglot PARKINGLOT PARKINGLOTEXT 700 >/dev/null 2>&1 || true
"$bin/nuoconsole" >"$root/out" 2>&1 &
pid=$!
sleep "$settle"
if [ -r "/proc/$pid/status" ]; then
    echo "nuoconsole offscreen: $(awk '/VmRSS/ {printf "%.1f MiB", $2/1024}' "/proc/$pid/status")"
else
    echo "nuoconsole ended early:"; cat "$root/out"
fi
/usr/bin/time -f "%M" -o "$root/time" "$cfg" get cti CTIMANAGER SERVERIP >/dev/null
echo "nuoconsole-config get: $(awk '{printf "%.1f MiB", $1/1024}' "$root/time") max RSS"
