#!/usr/bin/env bash
# The operator hands the demo's calls on from the real window: Ctrl+5 parks
# one in space 705, Ctrl+T 20002 Enter passes one to extension 20002, and a
# drag of the current call onto space 708 parks another. Each call then
# leaves the console, and the demo's panels show it where it went (the
# console's own CTI log). Runs scripts/demo.sh on its own virtual screen
# (Xvfb) and drives it with xdotool, answering each call with Enter.
# Usage: test_demo_handover.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib.sh
BUILD=$(realpath "$1")
DEMO=$(mktemp -d "${TMPDIR:-/tmp}/nuo-demo-handover.XXXXXX")
MAP="$DEMO/run/widgets.map"

fail() {
  echo "FAIL: $*" >&2
  for f in "$DEMO"/out.txt "$DEMO"/run/caller-calls.log "$DEMO"/run/caller-errors.log \
    "$DEMO"/run/cti-follow.txt "$DEMO"/run/ctimanager.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }
  done
  grep -h "SetState" "$DEMO"/app/Log/VALIDATE_*.log 2>/dev/null | tail -n 12 >&2 || true
  [ -n "${DISPLAY:-}" ] && import -display "$DISPLAY" -window root "$DEMO/failed.png" 2>/dev/null &&
    echo "screenshot: $DEMO/failed.png" >&2
  exit 1
}

# The demo makes its own virtual screen when it finds no display.
(unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
 BUILD_DIR=$BUILD NUO_DEMO_DIR=$DEMO NUO_DEMO_CALL_EVERY=1-2 NUOCONSOLE_MESSAGE_ECHO=1 \
   NUOCONSOLE_WIDGET_MAP=$MAP exec bash scripts/demo.sh) \
  >"$DEMO/out.txt" 2>&1 &
DEMO_PID=$!
stop_demo() {
  kill -TERM "$DEMO_PID" 2>/dev/null || true
  wait_gone "$DEMO_PID" 30 || kill -KILL "$DEMO_PID" 2>/dev/null || true
}
trap stop_demo EXIT

screen_known() { [ -s "$DEMO/run/xvfb.display" ]; }
wait_for_child "$DEMO_PID" 30 screen_known || fail "the demo made no virtual screen"
export DISPLAY=":$(cat "$DEMO/run/xvfb.display")"

states() { grep -hs "SetState: State: " "$DEMO"/app/Log/VALIDATE_*.log | grep -c "$1" || true; }
# count_above NAME N: true once state NAME was logged more than N times.
count_above() { [ "$(states "$1")" -gt "$2" ]; }
calls_logged() { grep -cs "^$1" "$DEMO/run/caller-calls.log" || true; }
logged_above() { [ "$(calls_logged "$1")" -gt "$2" ]; }
cti_logged() { grep -qs -- "$1" "$DEMO"/app/Log/GENERAL_*.log; }

# next_call: waits for the next call to ring, answers it as an operator
# does (a click in the number box, Enter), waits until the caller sees the
# answer and sets number to its caller's number.
answered=0 number=
next_call() {
  # Every call that rang so far was answered.
  wait_for_child "$DEMO_PID" 60 count_above STATE_RINGING "$answered" ||
    fail "no call rang within 60 s"
  widget cboTelephonyNumber
  xdotool mousemove "$x" "$y" click 1 sleep 0.2 key Return
  wait_for_child "$DEMO_PID" 10 logged_above "answered" "$answered" ||
    fail "Enter in the number box did not answer the call"
  answered=$((answered + 1))
  number=$(grep "^answered" "$DEMO/run/caller-calls.log" | sed -n "${answered}p" | cut -d' ' -f2)
  online_before=$(states STATE_ONLINE)
}

# handed_on NUMBER TARGET: the caller was transferred to TARGET and left the
# console, which is online again.
online_before=0
handed_on() {
  local line="transferred $1 to $2"
  wait_for_child "$DEMO_PID" 15 grep -qs "^$line" "$DEMO/run/caller-calls.log" ||
    fail "the caller $1 was not transferred to $2"
  wait_for_child "$DEMO_PID" 15 count_above STATE_ONLINE "$online_before" ||
    fail "the console stayed in the call after handing $1 to $2"
}

# widget NAME: sets x and y to the middle of the visible widget whose path
# ends with /NAME, from the console's widget map.
widget() {
  rm -f "$MAP"
  : >"$MAP.request"
  wait_for_child "$DEMO_PID" 10 test -s "$MAP" || fail "the console wrote no widget map"
  read -r x y < <(awk -v name="/$1" '$1 == 1 && substr($6, length($6) - length(name) + 1) == name {
    print int($2 + $4 / 2), int($3 + $5 / 2); exit }' "$MAP") || fail "$1 is not on the screen"
}

wait_for_child "$DEMO_PID" 60 count_above STATE_ONLINE 0 || fail "the console did not register"
# Keys go to the window with the focus; there is no window manager to give it.
widget cboTelephonyNumber
xdotool mousemove "$x" "$y"
eval "$(xdotool getmouselocation --shell)"
xdotool windowfocus --sync "$WINDOW" || fail "the console's window did not take the focus"

# 1. Ctrl+5 parks the call in space 705.
next_call
xdotool key --delay 60 ctrl+5
handed_on "$number" 805
wait_for_child "$DEMO_PID" 10 cti_logged "Exten: 705" || fail "the panels did not show 705 in use"

# 2. Ctrl+T 20002 Enter passes the call to extension 20002.
next_call
xdotool key --delay 60 ctrl+t type --delay 60 20002
xdotool key --delay 60 Return
handed_on "$number" 20002
wait_for_child "$DEMO_PID" 10 cti_logged "Channel: SIP/20002-" ||
  fail "the panels did not show 20002 ringing"

# 3. A drag of the current call onto space 708 parks it there.
next_call
widget pnlTelephonyCurrentCall
fx=$x fy=$y
widget pnlParkinglotSpace7
tx=$x ty=$y
args=(mousemove "$fx" "$fy" mousedown 1)
for i in 1 2 3 4 5 6 7 8; do
  args+=(sleep 0.03 mousemove $((fx + (tx - fx) * i / 8)) $((fy + (ty - fy) * i / 8)))
done
xdotool "${args[@]}" sleep 0.05 mouseup 1
handed_on "$number" 808
wait_for_child "$DEMO_PID" 10 cti_logged "Exten: 708" || fail "the panels did not show 708 in use"

if grep -q "^MSG .*error" "$DEMO/out.txt"; then
  fail "the console showed an error: $(grep '^MSG .*error' "$DEMO/out.txt")"
fi
trap - EXIT
stop_demo
echo "PASS: parked by Ctrl+5 and by a drag, passed to 20002 by Ctrl+T, each call gone from the console"
rm -rf "$DEMO"
