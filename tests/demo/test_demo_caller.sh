#!/usr/bin/env bash
# The demo's caller rings the console, and the call connects once answered.
# Starts scripts/demo.sh headless (offscreen window) with a short pause
# between calls and the console's auto-answer on (no operator at the keys),
# then follows the console's state changes in its VALIDATE log.
# Usage: test_demo_caller.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib.sh
BUILD=$(realpath "$1")
DEMO=$(mktemp -d "${TMPDIR:-/tmp}/nuo-demo-test.XXXXXX")

fail() {
  echo "FAIL: $*" >&2
  for f in "$DEMO"/out.txt "$DEMO"/run/caller.log "$DEMO"/run/caller-errors.log "$DEMO"/run/caller-calls.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }
  done
  exit 1
}

BUILD_DIR=$BUILD NUO_DEMO_DIR=$DEMO NUO_DEMO_CALL_EVERY=1-3 QT_QPA_PLATFORM=offscreen \
  NUOCONSOLE_MESSAGE_ECHO=1 NUOCONSOLE_AUTO_ANSWER=1 \
  bash scripts/demo.sh >"$DEMO/out.txt" 2>&1 &
DEMO_PID=$!
stop_demo() {
  kill -TERM "$DEMO_PID" 2>/dev/null || true
  wait_gone "$DEMO_PID" 30 || kill -KILL "$DEMO_PID" 2>/dev/null || true
}
trap stop_demo EXIT

state_logged() { grep -qs "SetState: State: $1 " "$DEMO"/app/Log/VALIDATE_*.log; }
wait_for_child "$DEMO_PID" 60 state_logged STATE_ONLINE || fail "the console did not register"
wait_for_child "$DEMO_PID" 60 state_logged STATE_RINGING || fail "no call rang the console within 60 s"
wait_for_child "$DEMO_PID" 20 state_logged STATE_INCALL || fail "the ringing call did not connect"
answered() { grep -qs "^answered [0-9]" "$DEMO/run/caller-calls.log"; }
wait_for_child "$DEMO_PID" 10 answered || fail "the caller did not see the answer"

# Closing the demo ends the console and every helper it started.
trap - EXIT
stop_demo
alive "$DEMO_PID" && fail "the demo did not end within 30 s of SIGTERM"
if pgrep -f "$DEMO/run/callers.csv" >/dev/null; then
  fail "the demo's caller outlived it"
fi
if grep -q "^MSG .*error" "$DEMO/out.txt"; then
  fail "the console showed an error: $(grep '^MSG .*error' "$DEMO/out.txt")"
fi
echo "PASS: the demo's caller rang the console, and $(grep -o '^answered [0-9]*' \
  "$DEMO/run/caller-calls.log" | head -n 1) connected"
rm -rf "$DEMO"
