#!/usr/bin/env bash
# Resident memory of the real console with a big switchboard: 150 named
# extensions on the pages and 3 queues of 1,000 waiting callers each, fed by
# nuo-ctimanager, on an X server (Xvfb) or offscreen. Prints the RSS once
# every caller is shown and the memory stopped growing, and the peak.
# Run it under scripts/audio-env.sh so that the console finds sound devices.
#   bench/window/switchboard-rss.sh BIN_DIR [xvfb|offscreen] [callers-per-queue]
# TOP=N also lists the N mappings that hold the most resident memory
# (heap, libraries), WRAP="heaptrack -o FILE" runs the console under a tool,
# SHOT=FILE.png keeps a screenshot of the X screen at the end.
set -euo pipefail
bin=$(cd "$1" && pwd)
platform=${2:-xvfb}
callers=${3:-1000}
root=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$root"
}
trap cleanup EXIT
. "$(dirname "$0")/../console-sandbox.sh"
console_sandbox "$root" "$bin"
export NUOCONSOLE_NONINTERACTIVE=1

# The PBX: 150 extensions registered, then the queues fill up.
names=(Ana Bruno Carla Diego Elisa Fábio Gabriela Heitor Irene João Karina Lucas Márcia Nelson)
desks=(Recepção Financeiro Comercial Suporte Logística Compras Jurídico Diretoria)
peers=()
{
    for i in $(seq 1 150); do
        echo "peer $((20000 + i)) registered"
        peers+=($((20000 + i)))
    done
    for queue in 10001 10002 10003; do
        for n in $(seq 1 "$callers"); do
            echo "join $queue 1700000000.$queue$n 119$(printf %08d "$n") Cliente $n"
        done
    done
} >"$root/pbx.cti"
"$bin/nuo-ctimanager" --port 0 --script "$root/pbx.cti" >"$root/cti.out" 2>"$root/cti.log" &
pids+=($!)
for _ in $(seq 100); do
    grep -q '^listening on' "$root/cti.out" && break
    sleep 0.1
done
cti_port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$root/cti.out")
[ -n "$cti_port" ] || { echo "nuo-ctimanager did not start:"; cat "$root/cti.log"; exit 1; }

cfg() { "$bin/nuoconsole-config" "$@" >/dev/null; }
console_account "$bin" 127.0.0.1:5999 5998
cfg set cti CTIMANAGER SERVERPORT "$cti_port"
cfg set queues QUEUE QUEUESLIST 10001,10002,10003
cfg set peers PEER PEERSLIST "$(IFS=,; echo "${peers[*]}")"
for i in $(seq 1 150); do
    cfg set peers PEER "NOME_PEER_$((20000 + i))" \
        "${names[$((i % ${#names[@]}))]} - ${desks[$((i % ${#desks[@]}))]}"
done

case "$platform" in
    xvfb)
        exec 3>"$root/display"
        Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$root/xvfb.log" 2>&1 &
        pids+=($!)
        exec 3>&-
        for _ in $(seq 100); do
            [ -s "$root/display" ] && break
            sleep 0.1
        done
        [ -s "$root/display" ] || { echo "Xvfb did not start:"; cat "$root/xvfb.log"; exit 1; }
        export DISPLAY=":$(cat "$root/display")" QT_QPA_PLATFORM=xcb
        ;;
    offscreen) export QT_QPA_PLATFORM=offscreen ;;
    *) echo "platform: xvfb or offscreen" >&2; exit 2 ;;
esac

${WRAP:-} "$bin/nuoconsole" >"$root/out" 2>&1 &
console=$!
pids+=("$console")
if [ -n "${WRAP:-}" ]; then
    # The console is the wrapper's child.
    for _ in $(seq 100); do
        child=$(pgrep -P "$console" | head -1) && [ -n "$child" ] && break
        sleep 0.1
    done
    console=$child
fi
rss() { awk '/^VmRSS/ {print $2}' "/proc/$console/status" 2>/dev/null; }
# Settled: the memory unchanged (within 256 KiB) for 5 s, at most 120 s.
last=0 still=0
for t in $(seq 1 120); do
    sleep 1
    now=$(rss) || true
    [ -n "$now" ] || { echo "nuoconsole ended early:"; cat "$root/out"; exit 1; }
    if ((now - last < 256 && last - now < 256)); then
        still=$((still + 1))
    else
        still=0
    fi
    last=$now
    ((still >= 5 && t >= 10)) && break
done
echo "nuoconsole $platform, 150 extensions, 3 queues x $callers callers:" \
    "$(awk '/^VmRSS/ {rss = $2} /^VmHWM/ {hwm = $2}
            END {printf "RSS %.1f MiB, peak %.1f MiB", rss / 1024, hwm / 1024}' \
        "/proc/$console/status") after ${t} s"
if [ -n "${SHOT:-}" ] && [ "$platform" = xvfb ]; then
    import -window root "$SHOT"
fi
if [ "${TOP:-0}" -gt 0 ]; then
    awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6 == "" ? "[anon]" : $6} /^Rss:/ {rss[name] += $2}
         END {for (n in rss) printf "%8.1f MiB  %s\n", rss[n] / 1024, n}' "/proc/$console/smaps" |
        sort -rn | head -n "$TOP"
fi
