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
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$root"' EXIT
mkdir -p "$root/app/Lib" "$root/user" "$root/run"
chmod 700 "$root/run"
cp "$bin"/Lib/* "$root/app/Lib/"
export NUOCONSOLE_APP_DIR="$root/app" NUOCONSOLE_USER_DIR="$root/user" XDG_RUNTIME_DIR="$root/run"
export QT_QPA_PLATFORM=offscreen NUOCONSOLE_NONINTERACTIVE=1
cfg="$bin/nuoconsole-config"
"$cfg" init >/dev/null
"$cfg" set main SIP SIPName 2001
"$cfg" set main SIP SIPAuthLogin 2001
"$cfg" set main SIP SIPAuthPassword pw2001
"$cfg" set main SIP SIPDomain 127.0.0.1
"$cfg" set main SIP SIPProxy 127.0.0.1:5999
"$cfg" set main NETWORK SIPPort 5998
"$cfg" set cti CTIMANAGER SERVERIP 127.0.0.1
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
