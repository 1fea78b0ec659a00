#!/usr/bin/env bash
# scripts/run.sh --pbx headless (offscreen window, programs of this build):
# the console registers at the test Asterisk as 2001, its CTI client gets
# the PBX's events through nuo-ctimanager, a caller rings it; closing the
# console ends every process the demo started, Asterisk included.
# Exit 77 (skipped) without root or passwordless sudo, or when the Asterisk
# chroot cannot be made here (the demo then falls back to the scripted one).
# Usage: test_run_pbx.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib.sh
BUILD=$(realpath "$1")
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo -n)
else
  echo "SKIPPED: the test Asterisk needs root or passwordless sudo"
  exit 77
fi
DEMO=$(mktemp -d "${TMPDIR:-/tmp}/nuo-run-pbx-test.XXXXXX")
OUT=$DEMO/out.txt

fail() {
  echo "FAIL: $*" >&2
  for f in "$OUT" "$DEMO"/run/ctimanager.log "$DEMO"/run/callers-*-errors.log "$DEMO"/run/register.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }
  done
  exit 1
}

SKIP_BUILD=1 BUILD_DIR=$BUILD NUO_DEMO_DIR=$DEMO NUO_DEMO_CALL_EVERY=1-3 QT_QPA_PLATFORM=offscreen \
  NUOCONSOLE_MESSAGE_ECHO=1 bash scripts/run.sh --pbx >"$OUT" 2>&1 </dev/null &
RUN_PID=$!
stop_run() {
  kill -TERM "$RUN_PID" 2>/dev/null || true
  wait_gone "$RUN_PID" 30 || kill -KILL "$RUN_PID" 2>/dev/null || true
}
trap stop_run EXIT
trap 'exit 1' INT TERM

logged() { grep -qs "$1" "$DEMO"/app/Log/VALIDATE_*.log; }
fallen_back() { grep -q "starting the default demo instead" "$OUT"; }
# The first run makes the Asterisk chroot (minutes); a pbx test holding the
# machine's PBX delays the start as well.
online_or_fallback() { logged "SetState: State: STATE_ONLINE " || fallen_back; }
wait_for_child "$RUN_PID" 600 online_or_fallback || fail "the console did not register"
if fallen_back; then
  echo "SKIPPED: $(grep -m 1 "pbx demo:" "$OUT")"
  exit 77
fi

# Registered at Asterisk, as Asterisk itself says.
STATE=$("${SUDO[@]}" bash scripts/pbx.sh status) || fail "scripts/pbx.sh status: the Asterisk is not up"
CHROOT=$(sed -n 's/^chroot=//p' <<<"$STATE")
ASTERISK_PID=$(sed -n 's/^pid=//p' <<<"$STATE")
contacts() {
  "${SUDO[@]}" chroot "$CHROOT" /usr/sbin/asterisk -C /etc/asterisk-nuo/asterisk.conf \
    -rx 'pjsip show contacts' 2>/dev/null
}
# (grep -q would end the pipe early, and pipefail count that as a failure.)
console_contact() { contacts | grep -c "Contact: *2001/sip:2001@" >/dev/null; }
wait_for 10 console_contact || fail "Asterisk shows no contact of 2001: $(contacts)"
contacts | grep -c "Contact: *20001/" >/dev/null || fail "the desk phones did not register: $(contacts)"

# The CTI client counts the PBX's events (each one logged as it arrives),
# a caller joins a queue, and another rings the console.
wait_for_child "$RUN_PID" 30 logged "Recebendo:" || fail "the console received no CTI event"
wait_for_child "$RUN_PID" 60 logged "Event: Join" || fail "no caller joined a queue within 60 s"
wait_for_child "$RUN_PID" 60 logged "SetState: State: STATE_RINGING " ||
  fail "no caller rang the console within 60 s"
EVENTS=$(grep -c "Recebendo:" "$DEMO"/app/Log/VALIDATE_*.log)

# Every process the demo started: its descendants, the Asterisk and the
# holder of the PBX lock (both started through pbx.sh and sudo).
descendants() {
  local child
  for child in $(ps -e -o pid=,ppid= | awk -v p="$1" '$2 == p { print $1 }'); do
    echo "$child"
    descendants "$child"
  done
}
STARTED=$(
  descendants "$RUN_PID"
  echo "$ASTERISK_PID"
  cut -d' ' -f1 "$DEMO/run/pids"
)
CONSOLE_PID=""
for p in $STARTED; do
  if [ "$(cat "/proc/$p/comm" 2>/dev/null)" = nuoconsole ]; then CONSOLE_PID=$p; fi
done
[ -n "$CONSOLE_PID" ] || fail "no nuoconsole among the demo's processes"

# The operator closes the console; the demo ends with it.
trap - EXIT
kill -TERM "$CONSOLE_PID"
wait_gone "$RUN_PID" 30 || { stop_run; fail "the demo did not end within 30 s of the console closing"; }
status=0
wait "$RUN_PID" || status=$?
[ "$status" -eq 0 ] || fail "the demo ended with status $status"
left=""
for p in $STARTED; do
  alive "$p" && left+=" $p ($(cat "/proc/$p/comm" 2>/dev/null))"
done
[ -z "$left" ] || fail "still running after the demo ended:$left"
"${SUDO[@]}" bash scripts/pbx.sh status >/dev/null && fail "the test Asterisk is still up"
if grep -q "^MSG .*error" "$OUT"; then
  fail "the console showed an error: $(grep '^MSG .*error' "$OUT")"
fi
echo "PASS: the console registered at Asterisk as 2001, received $EVENTS CTI events, rang," \
  "and the demo's $(wc -w <<<"$STARTED") processes ended with it"
rm -rf "$DEMO"
