#!/usr/bin/env bash
# Context switches per second of an idle console and of nuo-sipua: each is
# registered with a sipp registrar (the console also connected to a silent
# nuo-ctimanager), then left alone; the voluntary and non-voluntary switches
# of all their threads (/proc/PID/task/*/status) are counted over SECONDS.
# Run it under scripts/audio-env.sh so that the engines find sound devices.
#   bench/idle/idle-wakeups.sh BIN_DIR [SECONDS (default 60)]
# QT_QPA_PLATFORM picks the console's display (default offscreen; xcb with
# an X server such as Xvfb in DISPLAY).
set -euo pipefail
bin=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

free_port() {
    python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Sum of both switch counters over a process's threads.
switches() {
    local total=0 v
    for f in /proc/"$1"/task/*/status; do
        v=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s + 0}' "$f" 2>/dev/null || echo 0)
        total=$((total + v))
    done
    echo "$total"
}

# Per-thread switches, for the report: "name count".
per_thread() {
    for t in /proc/"$1"/task/*; do
        printf '%s %s\n' "$(cat "$t/comm" 2>/dev/null)" \
            "$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s + 0}' "$t/status" 2>/dev/null)"
    done | sort
}

measure() {  # NAME PID
    local before after
    per_thread "$2" >"$root/before"
    before=$(switches "$2")
    sleep "$seconds"
    after=$(switches "$2")
    per_thread "$2" >"$root/after"
    awk -v n="$1" -v s="$seconds" -v d=$((after - before)) \
        'BEGIN {printf "%s idle: %.1f context switches/s over %d s (all threads)\n", n, d / s, s}'
    # Threads that woke at least once a second.
    join -a2 <(awk '{c[$1] += $2} END {for (k in c) print k, c[k]}' "$root/before" | sort) \
             <(awk '{c[$1] += $2} END {for (k in c) print k, c[k]}' "$root/after" | sort) |
        awk -v s="$seconds" 'NF == 3 && ($3 - $2) / s >= 1 {printf "  %-16s %.1f/s\n", $1, ($3 - $2) / s}
                             NF == 2 && $2 / s >= 1 {printf "  %-16s %.1f/s (new)\n", $1, $2 / s}'
}

sip_port=$(free_port)
sipp -sf "$here/../sip/registrar.xml" -i 127.0.0.1 -p "$sip_port" -m 1000000 -nostdin \
    -trace_msg -message_file "$root/sipp.msg" >/dev/null 2>"$root/sipp.err" &
pids+=($!)

# A silent CTI manager: the console runs its handshake and then hears nothing.
printf 'wait 360000000\npeer 20001 registered\n' >"$root/silent.cti"
"$bin/nuo-ctimanager" --script "$root/silent.cti" --port 0 >"$root/cti.out" 2>"$root/cti.log" &
pids+=($!)
for _ in $(seq 100); do grep -q listening "$root/cti.out" 2>/dev/null && break; sleep 0.1; done
cti_port=$(sed -n 's/.*://p' "$root/cti.out")

# The console, configured in a throw-away sandbox.
. "$(dirname "$0")/../console-sandbox.sh"
console_sandbox "$root" "$bin"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} NUOCONSOLE_NONINTERACTIVE=1
cfg="$bin/nuoconsole-config"
console_account "$bin" "127.0.0.1:$sip_port" "$(free_port)"
"$cfg" set cti CTIMANAGER SERVERPORT "$cti_port"
"$cfg" set queues QUEUE QUEUESLIST 10001,10002,10003
"$cfg" set peers PEER PEERSLIST 20001,20002,20003,20004,20005,20006
"$bin/nuoconsole" >"$root/console.out" 2>&1 &
console=$!
pids+=($console)
for _ in $(seq 300); do grep -q "console 1 running" "$root/cti.log" 2>/dev/null && break; sleep 0.1; done
grep -q "console 1 running" "$root/cti.log" || { echo "the console did not reach the CTI manager"; cat "$root/console.out"; exit 1; }
sleep 5  # registration, first paint, sound cards
grep -q "^REGISTER sip" "$root/sipp.msg" 2>/dev/null || echo "warning: the console did not register"
measure nuoconsole "$console"

# nuo-sipua, registered and idle.
mkfifo "$root/sipua.in"
"$bin/nuo-sipua" <"$root/sipua.in" >"$root/sipua.out" 2>&1 &
sipua=$!
pids+=($sipua)
exec 3>"$root/sipua.in"
printf '{"op":"InitializeEx","BindToListenIP":false,"ListenIP":"","ListenPort":%d,"UserName":"2002","Login":"2002","LoginPwd":"pw","DisplayName":"Idle","DomainRealm":"127.0.0.1","SIPProxy":"127.0.0.1:%d","SIPOutBoundProxy":"","UseSoundDevice":true,"TotalLine":2}\n' \
    "$(free_port)" "$sip_port" >&3
printf '{"op":"RegisterToProxy","Expire":1800}\n' >&3
for _ in $(seq 100); do grep -q OnSuccessToRegister "$root/sipua.out" 2>/dev/null && break; sleep 0.1; done
grep -q OnSuccessToRegister "$root/sipua.out" || { echo "nuo-sipua did not register:"; cat "$root/sipua.out"; }
sleep 3
measure nuo-sipua "$sipua"
printf '{"op":"Quit"}\n' >&3
exec 3>&-
