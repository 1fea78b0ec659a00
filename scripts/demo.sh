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
DEMO_NAME=demo
. scripts/demo-lib.sh
demo_prepare

# The CTI manager with the demo scenario. What the operator does with the
# demo's calls reaches the panels through the followed file
# (scripts/demo-handover.sh writes to it).
: >"$DEMO/run/cti-follow.txt"
start_ctimanager --script data/demo/pbx.cti --loop --rate 20 --follow "$DEMO/run/cti-follow.txt"

# The SIP side: a registrar that answers every call and echoes its audio.
# sipp redraws its statistics screen on stdout; its errors go to stderr.
SIP_PORT=$(free_port udp) || no_free_port
MEDIA_PORT=$(free_port udp "$SIP_PORT") || no_free_port
(cd "$DEMO/run" && exec sipp -sf "$ROOT/tests/telephony/scenarios/pbx.xml" -i 127.0.0.1 \
  -p "$SIP_PORT" -mp "$MEDIA_PORT" -rtp_echo -key busy 20099 -key gone 20098 \
  -nostdin -trace_err >/dev/null 2>"$DEMO/run/sipp.log") &
SIPP_PID=$!
demo_track sipp "$SIPP_PID"
wait_listening sipp "$SIPP_PID" "$DEMO/run/sipp.log" "$SIP_PORT" "$MEDIA_PORT"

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
demo_track "sipp (caller)" "$CALLER_PID"
wait_listening "sipp (caller)" "$CALLER_PID" "$DEMO/run/caller.log" "$CALLER_PORT"

demo_settings "$CTI_PORT" "127.0.0.1:$SIP_PORT" "PBX de demonstração" \
  20001,20002,20003,20004,20005,20006,20007,20008,20010,20011,20012 "$CONSOLE_SIP_PORT"

echo "demo: CTI manager on 127.0.0.1:$CTI_PORT, SIP registrar on 127.0.0.1:$SIP_PORT," \
     "a caller every $CALL_MIN-$CALL_MAX s; settings and logs in $DEMO"

# The demo ends when the console closes.
status=0
demo_run_console "$@" || status=$?
exit "$status"
