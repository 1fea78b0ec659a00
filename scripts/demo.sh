#!/usr/bin/env bash
# Runs the console against the bundled demo PBX on this machine (loopback
# only): nuo-ctimanager plays a lively PBX for the panels, and sipp is the
# SIP registrar that answers every call and echoes its audio back.
# Settings and logs of the demo live in build/demo (NUO_DEMO_DIR to change).
# Expects a build (scripts/build.sh); scripts/run.sh calls it when no real
# PBX is configured.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BIN="$ROOT/${BUILD_DIR:-build}/bin"
DEMO=${NUO_DEMO_DIR:-$ROOT/${BUILD_DIR:-build}/demo}

free_port() {  # $1: tcp or udp
  python3 - "$1" <<'PY'
import socket, sys
kind = socket.SOCK_STREAM if sys.argv[1] == "tcp" else socket.SOCK_DGRAM
s = socket.socket(socket.AF_INET, kind)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
PY
}

mkdir -p "$DEMO/app/Lib" "$DEMO/user" "$DEMO/run"
cp -f "$BIN"/Lib/*.asz "$BIN"/Lib/*.wav "$DEMO/app/Lib/"
export NUOCONSOLE_APP_DIR="$DEMO/app" NUOCONSOLE_USER_DIR="$DEMO/user"

PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# The CTI manager with the demo scenario, on a free port.
"$BIN/nuo-ctimanager" --script data/demo/pbx.cti --loop --rate 20 --port 0 \
  >"$DEMO/run/ctimanager.out" 2>"$DEMO/run/ctimanager.log" &
PIDS+=($!)
CTI_PORT=
for _ in $(seq 1 50); do
  CTI_PORT=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$DEMO/run/ctimanager.out" | head -1)
  [ -n "$CTI_PORT" ] && break
  sleep 0.1
done
[ -n "$CTI_PORT" ] || { echo "demo: nuo-ctimanager did not start (see $DEMO/run/ctimanager.log)" >&2; exit 1; }

# The SIP side: a registrar that answers every call and echoes its audio.
SIP_PORT=$(free_port udp)
MEDIA_PORT=$(free_port udp)
(cd "$DEMO/run" && exec sipp -sf "$ROOT/tests/telephony/scenarios/pbx.xml" -i 127.0.0.1 \
  -p "$SIP_PORT" -mp "$MEDIA_PORT" -rtp_echo -key busy 20099 -key gone 20098 \
  -nostdin -bg -trace_err >/dev/null 2>&1) || true
PIDS+=($(pgrep -f "sipp -sf .* -p $SIP_PORT " | head -1))

CONSOLE_SIP_PORT=$(free_port udp)
config() { "$BIN/nuoconsole-config" "$@" >/dev/null; }
config init
config set cti CTIMANAGER SERVERIP 127.0.0.1
config set cti CTIMANAGER SERVERPORT "$CTI_PORT"
config set queues QUEUE QUEUESLIST 10001,10002
config set queues QUEUE NOME_FILA_1 Atendimento
config set queues QUEUE NOME_FILA_2 Suporte
config set peers PEER PEERSLIST 20001,20002,20003,20004,20005,20006,20007,20008,20010,20011,20012
config set parkinglot PARKINGLOT NOME Recepção
config set main SIP SIPName 2001
config set main SIP SIPDisplayName Telefonista
config set main SIP SIPAuthLogin 2001
config set main SIP SIPAuthPassword pw2001
config set main SIP SIPDomain 127.0.0.1
config set main SIP SIPProxy "127.0.0.1:$SIP_PORT"
config set main SIP SIPProxyAlias "PBX de demonstração"
config set main NETWORK SIPPort "$CONSOLE_SIP_PORT"
config set main CODECS CODEC_1 "G711 U-LAW"
config set main CODECS CODEC_2 "G711 A-LAW"

echo "demo: CTI manager on 127.0.0.1:$CTI_PORT, SIP registrar on 127.0.0.1:$SIP_PORT;" \
     "settings and logs in $DEMO" >&2

RUN=("$ROOT/scripts/demo-console.sh" "$BIN" "$@")
# No sound server on this machine: give the console private null cards.
if ! pactl info >/dev/null 2>&1; then
  echo "demo: no sound server found, using silent cards (scripts/audio-env.sh)" >&2
  RUN=("$ROOT/scripts/audio-env.sh" "${RUN[@]}")
fi
# No desktop: run the window on a virtual screen.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "demo: no display found, the window opens on a virtual screen (xvfb-run)" >&2
  RUN=(xvfb-run -a -s "-screen 0 1280x800x24" "${RUN[@]}")
fi
"${RUN[@]}"
