#!/usr/bin/env bash
# nuo-ctimanager under load: for each client count, a fresh server plays a
# stamped event at 200 events/s (or --rate) to every client of nuo-cti-load;
# one row per count with the delivered events/s, the delay from the server to
# the clients and the server's CPU and memory. Then the same with a large
# replay file (MiB given by REPLAY_MIB, default 37) and 1,000 clients, for
# the server's memory beyond the file (REPLAY_MIB=0 leaves it out).
#   bench/cti/cti-load.sh BIN_DIR [CLIENTS...]   (default 100 500 1000 2000)
# ROUNDS (default 1) repeats every count, interleaved; DURATION (default 10)
# is the seconds measured per run; SERVER names another nuo-ctimanager to
# measure (default BIN_DIR's), for comparing builds. The load tool shares the
# machine with the server: on a busy machine the delays are mostly waiting
# for a core; NICE=-10 (as root) runs both ahead of the rest of the machine.
set -euo pipefail
bin=$(cd "$1" && pwd)
shift
counts=("${@:-100 500 1000 2000}")
counts=(${counts[*]})
rounds=${ROUNDS:-1}
duration=${DURATION:-10}
rate=${RATE:-200}
root=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$root"' EXIT

start_server() {  # ARGS...
    ${NICE:+nice -n "$NICE"} "${SERVER:-$bin/nuo-ctimanager}" --port 0 "$@" >"$root/out" 2>"$root/log" &
    server=$!
    for _ in $(seq 100); do grep -q listening "$root/out" 2>/dev/null && break; sleep 0.1; done
    port=$(sed -n 's/.*://p' "$root/out")
}
stop_server() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
}
row() {  # LABEL CLIENTS, the load tool's output in $root/load
    awk -v label="$1" -v n="$2" '
        /^delivered/ {ev = $2}
        /^event to client/ {p50 = $5; p99 = $8; max = $11}
        /^server:/ {cpu = $2; rss = $8}
        /^nuo-cti-load itself/ {self = $3}
        END {printf "| %s | %s | %s | %s | %s | %s | %s %% | %s MiB | %s %% |\n",
                    label, n, ev, p50, p99, max, cpu, rss, self}' "$root/load"
}

printf 'stamp\n' >"$root/stamp.cti"
echo "| source | clients | events/s delivered | p50 ms | p99 ms | max ms | server CPU | server RSS | load tool CPU |"
echo "|---|---|---|---|---|---|---|---|---|"
for round in $(seq "$rounds"); do
    for n in "${counts[@]}"; do
        start_server --script "$root/stamp.cti" --loop --rate "$rate"
        ${NICE:+nice -n "$NICE"} "$bin/nuo-cti-load" --port "$port" --clients "$n" --duration "$duration" \
            --server-pid "$server" >"$root/load" 2>&1 || cat "$root/load" >&2
        stop_server
        row "script, $rate/s" "$n"
    done
done

# A capture of REPLAY_MIB MiB of events the console does not follow, played
# in a loop (no stamps: the delays are not measured).
mib=${REPLAY_MIB:-37}
[ "$mib" -gt 0 ] || exit 0
python3 - "$root/big.replay" "$mib" <<'PY'
import sys
path, mib = sys.argv[1], int(sys.argv[2])
noise = ("Event: Newexten\nPrivilege: dialplan,all\nChannel: SIP/trunk-%08x\nContext: from-trunk\n"
         "Extension: 10001\nPriority: 1\nApplication: Queue\nAppData: 10001,t\nUniqueid: 1700000000.%d\n\n")
with open(path, "w") as f:
    n = 0
    while f.tell() < mib << 20:
        f.write(noise % (n, n))
        n += 1
PY
start_server --replay "$root/big.replay" --loop --rate "$rate"
${NICE:+nice -n "$NICE"} "$bin/nuo-cti-load" --port "$port" --clients 1000 --duration "$duration" \
    --server-pid "$server" >"$root/load" 2>&1 || cat "$root/load" >&2
stop_server
row "replay ${mib} MiB, $rate/s" 1000
