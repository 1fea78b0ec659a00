#!/usr/bin/env bash
# Runs the console against the bundled demo PBX on this machine (loopback
# only): nuo-ctimanager plays a lively PBX for the panels, one sipp is the
# SIP registrar that answers every call and echoes its audio back, and
# another calls the operator now and then (data/demo/caller.xml).
# Settings and logs of the demo live in build/demo (NUO_DEMO_DIR to change).
# Expects a build (scripts/build.sh); scripts/run.sh calls it when no real
# PBX is configured.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$(realpath -m "${BUILD_DIR:-build}")
BIN="$BUILD/bin"
DEMO=${NUO_DEMO_DIR:-$BUILD/demo}

. scripts/lib.sh

mkdir -p "$DEMO/app/Lib" "$DEMO/user" "$DEMO/run"
cp -f "$BIN"/Lib/*.asz "$BIN"/Lib/*.wav "$DEMO/app/Lib/"
export NUOCONSOLE_APP_DIR="$DEMO/app" NUOCONSOLE_USER_DIR="$DEMO/user"

# Every process started here, ended when the demo ends.
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# helper_failed NAME LOG WHAT: says which helper did not come up and why,
# with the end of its log, and ends the demo.
helper_failed() {
  echo "demo: $1 $3; the end of $2:" >&2
  tail -n 20 "$2" >&2
  exit 1
}

# check_started NAME PID LOG RESULT: RESULT is wait_for_child's status while
# waiting for the helper NAME to listen.
check_started() {
  local name=$1 pid=$2 log=$3 result=$4 status=0
  case "$result" in
    0) return 0 ;;
    2)
      wait "$pid" || status=$?
      helper_failed "$name" "$log" "ended before it listened (exit status $status)"
      ;;
    *) helper_failed "$name" "$log" "did not listen within 10 seconds" ;;
  esac
}

# The CTI manager with the demo scenario, on a free port it announces.
# What the operator does with the demo's calls reaches the panels through
# the followed file (scripts/demo-handover.sh writes to it).
: >"$DEMO/run/cti-follow.txt"
"$BIN/nuo-ctimanager" --script data/demo/pbx.cti --loop --rate 20 --port 0 \
  --follow "$DEMO/run/cti-follow.txt" \
  >"$DEMO/run/ctimanager.out" 2>"$DEMO/run/ctimanager.log" &
CTI_PID=$!
PIDS+=("$CTI_PID")
result=0
CTI_PORT=$(wait_for_child "$CTI_PID" 10 announced_port "$DEMO/run/ctimanager.out") || result=$?
check_started nuo-ctimanager "$CTI_PID" "$DEMO/run/ctimanager.log" "$result"
result=0
wait_for_child "$CTI_PID" 10 port_listening tcp "$CTI_PORT" || result=$?
check_started nuo-ctimanager "$CTI_PID" "$DEMO/run/ctimanager.log" "$result"

# The SIP side: a registrar that answers every call and echoes its audio.
# sipp redraws its statistics screen on stdout; its errors go to stderr.
no_free_port() { echo "demo: no free udp port on this machine" >&2; exit 1; }
SIP_PORT=$(free_port udp) || no_free_port
MEDIA_PORT=$(free_port udp "$SIP_PORT") || no_free_port
(cd "$DEMO/run" && exec sipp -sf "$ROOT/tests/telephony/scenarios/pbx.xml" -i 127.0.0.1 \
  -p "$SIP_PORT" -mp "$MEDIA_PORT" -rtp_echo -key busy 20099 -key gone 20098 \
  -nostdin -trace_err >/dev/null 2>"$DEMO/run/sipp.log") &
SIPP_PID=$!
PIDS+=("$SIPP_PID")
sipp_listening() { port_listening udp "$SIP_PORT" && port_listening udp "$MEDIA_PORT"; }
result=0
wait_for_child "$SIPP_PID" 10 sipp_listening || result=$?
check_started sipp "$SIPP_PID" "$DEMO/run/sipp.log" "$result"

CONSOLE_SIP_PORT=$(free_port udp "$SIP_PORT" "$MEDIA_PORT") || no_free_port

# The customers: a sipp client that calls the console, one call at a time,
# each after a pause of NUO_DEMO_CALL_EVERY seconds ("MIN-MAX", 20-40 unless
# set), from the numbers of data/demo/callers.txt in turn.
CALL_EVERY=${NUO_DEMO_CALL_EVERY:-20-40}
if ! [[ "$CALL_EVERY" =~ ^([0-9]+)-([0-9]+)$ ]] || ((BASH_REMATCH[1] > BASH_REMATCH[2])); then
  echo "demo: NUO_DEMO_CALL_EVERY=$CALL_EVERY is not MIN-MAX in seconds (such as 20-40)" >&2
  exit 1
fi
CALL_MIN=${BASH_REMATCH[1]} CALL_MAX=${BASH_REMATCH[2]}
{
  echo SEQUENTIAL
  for _ in 1 2 3 4 5 6; do
    grep -v '^#' data/demo/callers.txt | while IFS= read -r caller; do
      [ -n "$caller" ] && echo "$caller;$(((CALL_MIN + RANDOM % (CALL_MAX - CALL_MIN + 1)) * 1000))"
    done
  done
} >"$DEMO/run/callers.csv"
CALLER_PORT=$(free_port udp "$SIP_PORT" "$MEDIA_PORT" "$CONSOLE_SIP_PORT") || no_free_port
CALLER_MEDIA_PORT=$(free_port udp "$SIP_PORT" "$MEDIA_PORT" "$CONSOLE_SIP_PORT" "$CALLER_PORT") ||
  no_free_port
(cd "$DEMO/run" && exec sipp -sf "$ROOT/data/demo/caller.xml" -inf "$DEMO/run/callers.csv" \
  -i 127.0.0.1 -p "$CALLER_PORT" -mp "$CALLER_MEDIA_PORT" -rtp_echo -s 2001 -key pbx 127.0.0.1 \
  -key handover "$ROOT/scripts/demo-handover.sh" -key cti_follow "$DEMO/run/cti-follow.txt" \
  -l 1 -r 1 -nostdin -trace_err -error_file "$DEMO/run/caller-errors.log" \
  -trace_logs -log_file "$DEMO/run/caller-calls.log" "127.0.0.1:$CONSOLE_SIP_PORT" \
  >/dev/null 2>>"$DEMO/run/caller.log") &
CALLER_PID=$!
PIDS+=("$CALLER_PID")
caller_listening() { port_listening udp "$CALLER_PORT"; }
result=0
wait_for_child "$CALLER_PID" 10 caller_listening || result=$?
check_started "sipp (caller)" "$CALLER_PID" "$DEMO/run/caller.log" "$result"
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
# Every state change of the phone in the log (app/Log), to follow the demo.
config set main LOG VERBOSE 3

echo "demo: CTI manager on 127.0.0.1:$CTI_PORT, SIP registrar on 127.0.0.1:$SIP_PORT," \
     "a caller every $CALL_MIN-$CALL_MAX s; settings and logs in $DEMO"

RUN=("$ROOT/scripts/demo-console.sh" "$BIN" "$@")
# No sound server on this machine: give the console private null cards.
if ! pactl info >/dev/null 2>&1; then
  echo "demo: no sound server found, using silent cards (scripts/audio-env.sh)"
  RUN=("$ROOT/scripts/audio-env.sh" "${RUN[@]}")
fi
# No desktop: run the window on a virtual screen, on the first free display
# number, which Xvfb writes once it accepts clients.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  : >"$DEMO/run/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp \
    3>"$DEMO/run/xvfb.display" >/dev/null 2>"$DEMO/run/xvfb.log" &
  XVFB_PID=$!
  PIDS+=("$XVFB_PID")
  xvfb_listening() { [ -S "/tmp/.X11-unix/X$(cat "$DEMO/run/xvfb.display")" ]; }
  result=0
  wait_for_child "$XVFB_PID" 10 xvfb_listening || result=$?
  check_started Xvfb "$XVFB_PID" "$DEMO/run/xvfb.log" "$result"
  DISPLAY=":$(cat "$DEMO/run/xvfb.display")"
  export DISPLAY
  echo "demo: no display found, the window opens on a virtual screen ($DISPLAY)"
fi

# The demo ends when the console closes; a signal to the demo closes the
# console first, then the helpers (cleanup).
"${RUN[@]}" &
CONSOLE_PID=$!
trap 'kill -TERM "$CONSOLE_PID" 2>/dev/null' INT TERM HUP
status=0
while :; do
  wait "$CONSOLE_PID" && status=0 || status=$?
  # wait returns early (above 128) when a trapped signal arrives.
  alive "$CONSOLE_PID" || break
done
exit "$status"
