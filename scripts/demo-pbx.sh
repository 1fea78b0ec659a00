#!/usr/bin/env bash
# The console on a real Asterisk (scripts/run.sh --pbx), on loopback only:
# the test Asterisk of scripts/pbx.sh (made once in a chroot, which needs
# root or passwordless sudo), nuo-ctimanager in front of its manager
# interface, sipp desk phones registered as its extensions and sipp callers
# ringing its queues and the operator's line, and the console registered as
# 2001. Everything started here stops when the console closes.
# Settings and logs of the demo live in build/demo-pbx (NUO_DEMO_DIR to
# change); NUO_DEMO_CALL_EVERY=MIN-MAX (seconds, 20-40 unless set) is the
# pause of each caller before its next call. Expects a build
# (scripts/build.sh). With --secure the console is 2002 over TLS (checked
# against the test CA) with SRTP required: the lock shows on every call.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=$(realpath -m "${BUILD_DIR:-build}")
BIN="$BUILD/bin"
DEMO=${NUO_DEMO_DIR:-$BUILD/demo-pbx}
DEMO_NAME="pbx demo"
SECURE=""
CONSOLE_EXT=2001
if [ "${1:-}" = --secure ]; then
  shift
  SECURE=1
  CONSOLE_EXT=2002
fi

. scripts/lib.sh
. scripts/demo-lib.sh

# offer_default_demo REASON: says why the Asterisk cannot run here and
# starts the scripted demo instead (asking first on a terminal).
offer_default_demo() {
  echo "$DEMO_NAME: $1" >&2
  shift
  if [ -n "${DEMO_PREPARED:-}" ]; then
    trap - EXIT
    demo_cleanup
  fi
  if [ -t 0 ] && [ -t 2 ]; then
    local answer=""
    read -r -p "Start the default demo (a scripted PBX, no root needed) instead? [Y/n] " answer || true
    case "$answer" in [nN]*) exit 1 ;; esac
  else
    echo "$DEMO_NAME: starting the default demo instead" >&2
  fi
  exec bash scripts/demo.sh "$@"
}

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo -n)
else
  offer_default_demo "the test Asterisk runs in a chroot, which needs root or passwordless sudo (neither is available)" "$@"
fi
CALL_EVERY=${NUO_DEMO_CALL_EVERY:-20-40}
if ! [[ "$CALL_EVERY" =~ ^([0-9]+)-([0-9]+)$ ]] || ((BASH_REMATCH[1] > BASH_REMATCH[2])); then
  echo "$DEMO_NAME: NUO_DEMO_CALL_EVERY=$CALL_EVERY is not MIN-MAX in seconds (such as 20-40)" >&2
  exit 1
fi
CALL_MIN=${BASH_REMATCH[1]} CALL_MAX=${BASH_REMATCH[2]}

demo_prepare
DEMO_PREPARED=1

# One user of the test Asterisk at a time (the pbx tests take the same
# lock): a small root process holds it until this script's end of the pipe
# closes, however the script ends. It ignores Ctrl+C, so that the lock
# outlasts "pbx.sh down" in the clean-up.
coproc PBX_LOCK {
  "${SUDO[@]}" sh -c 'trap "" INT HUP
    exec 9>>/run/nuoconsole-pbx.lock
    flock -n 9 || { echo busy; flock 9; }
    echo locked
    exec cat >/dev/null'
}
echo "$PBX_LOCK_PID pbx-lock" >>"$DEMO/run/pids"
PBX_UP=""
demo_on_exit() {
  if [ -n "$PBX_UP" ]; then
    "${SUDO[@]}" bash "$ROOT/scripts/pbx.sh" down || true
  fi
  # The lock goes with the holder's input.
  local lock_input=${PBX_LOCK[1]:-}
  [ -z "$lock_input" ] || exec {lock_input}>&-
  wait_gone "$PBX_LOCK_PID" 5 || true
}
read -r lock_state <&"${PBX_LOCK[0]}" || lock_state=""
if [ "$lock_state" = busy ]; then
  echo "$DEMO_NAME: a test run is using the test Asterisk; waiting until it ends"
  read -r lock_state <&"${PBX_LOCK[0]}" || lock_state=""
fi
[ "$lock_state" = locked ] || { echo "$DEMO_NAME: cannot take /run/nuoconsole-pbx.lock" >&2; exit 1; }

# The test Asterisk: on the first run pbx.sh makes its chroot first (with a
# progress line); it prints its ports and the manager's account.
echo "$DEMO_NAME: starting the test Asterisk (scripts/pbx.sh up)"
pbx_status=0
PBX_STATE=$("${SUDO[@]}" bash scripts/pbx.sh up) || pbx_status=$?
case "$pbx_status" in
  0) PBX_UP=1 ;;
  3) offer_default_demo "the Asterisk chroot cannot be made here (no mirror?)" "$@" ;;
  *) echo "$DEMO_NAME: the test Asterisk did not start (scripts/pbx.sh up: exit $pbx_status)" >&2; exit 1 ;;
esac
pbx_value() { sed -n "s/^$1=//p" <<<"$PBX_STATE"; }
SIP_PORT=$(pbx_value sip_port)
AMI_PORT=$(pbx_value ami_port)

start_ctimanager --ami "127.0.0.1:$AMI_PORT" --ami-user "$(pbx_value ami_user)" \
  --ami-secret "$(pbx_value ami_secret)"

# The desk phones: one sipp per behaviour (data/demo/pbx-phone.xml), each
# extension registered with the port of the sipp that plays it. 20010 stays
# unregistered (unreachable).
TAKEN=("$SIP_PORT")
# pick_port VAR: a free udp port, not among those picked before, into VAR.
pick_port() {
  local picked
  picked=$(free_port udp "${TAKEN[@]}") || no_free_port
  TAKEN+=("$picked" "$((picked + 1))" "$((picked + 2))")
  printf -v "$1" %s "$picked"
}
declare -A PHONE_PORT
start_phones() {
  local mode=$1 port media pid
  pick_port port
  pick_port media
  (cd "$DEMO/run" && exec sipp -sf "$ROOT/data/demo/pbx-phone.xml" -i 127.0.0.1 -p "$port" \
    -mp "$media" -rtp_echo -key mode "$mode" -nostdin -trace_err \
    -error_file "$DEMO/run/phones-$mode-errors.log" >/dev/null 2>"$DEMO/run/phones-$mode.log") &
  pid=$!
  demo_track "sipp (phones, $mode)" "$pid"
  wait_listening "sipp (phones, $mode)" "$pid" "$DEMO/run/phones-$mode.log" "$port"
  PHONE_PORT[$mode]=$port
}
start_phones answer
start_phones busy
start_phones ring
PHONES_ANSWER="20001 20002 20003 20005 20006 20009 20011 20012"
PHONES_BUSY="20004 20008"
PHONES_RING="20007"

# register EXT CONTACT_PORT: the REGISTER of ext (tests/pbx/scenarios/register.xml),
# tried three times (a busy machine may have it retransmitted, and the
# duplicate answer ends sipp's attempt).
register() {
  local port
  for _ in 1 2 3; do
    port=$(free_port udp "${TAKEN[@]}") || no_free_port
    (cd "$DEMO/run" && sipp -sf "$ROOT/tests/pbx/scenarios/register.xml" -i 127.0.0.1 -p "$port" \
      -s "$1" -au "$1" -ap "pw$1" -key contact_port "$2" -key expires 3600 -m 1 -timeout 10s \
      -timeout_error -nostdin "127.0.0.1:$SIP_PORT" >/dev/null 2>>"$DEMO/run/register.log") &&
      return 0
  done
  return 1
}
register_phones() {
  local ext mode
  for mode in answer busy ring; do
    local var="PHONES_${mode^^}"
    for ext in ${!var}; do
      register "$ext" "${PHONE_PORT[$mode]}" ||
        { echo "$DEMO_NAME: extension $ext did not register (see $DEMO/run/register.log)" >&2; return 1; }
    done
  done
}
register_phones || exit 1
# Registrations last an hour at most: renewed every 50 minutes.
(
  trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
  while :; do
    sleep 3000 &
    sleeper=$!
    wait "$sleeper"
    register_phones || true
  done
) &
demo_track "re-registration" "$!"

# The callers (data/demo/pbx-caller.xml): extensions of the PBX calling,
# each call after a pause of NUO_DEMO_CALL_EVERY seconds; one sipp calls the
# operator, one call at a time, another the two queues, two at a time.
# start_callers NAME CONCURRENT EXT:NUMBER...
start_callers() {
  local name=$1 concurrent=$2 call ext port media pid
  shift 2
  {
    echo SEQUENTIAL
    for _ in $(seq 1 10); do
      for call in "$@"; do
        ext=${call%:*}
        echo "$ext;[authentication username=$ext password=pw$ext];${call#*:};$(((CALL_MIN + RANDOM % (CALL_MAX - CALL_MIN + 1)) * 1000))"
      done
    done
  } >"$DEMO/run/callers-$name.csv"
  pick_port port
  pick_port media
  (cd "$DEMO/run" && exec sipp -sf "$ROOT/data/demo/pbx-caller.xml" -inf "$DEMO/run/callers-$name.csv" \
    -i 127.0.0.1 -p "$port" -mp "$media" -rtp_echo -l "$concurrent" -r 1 -nostdin -trace_err \
    -error_file "$DEMO/run/callers-$name-errors.log" "127.0.0.1:$SIP_PORT" \
    >/dev/null 2>>"$DEMO/run/callers-$name.log") &
  pid=$!
  demo_track "sipp (callers, $name)" "$pid"
  wait_listening "sipp (callers, $name)" "$pid" "$DEMO/run/callers-$name.log" "$port"
}
start_callers operator 1 "20009:$CONSOLE_EXT" "20003:$CONSOLE_EXT"
start_callers queues 2 20005:10001 20006:10002

pick_port CONSOLE_SIP_PORT
demo_settings "$CTI_PORT" "127.0.0.1:$SIP_PORT" "Asterisk de teste" \
  "$(seq -s, 20001 20012)" "$CONSOLE_SIP_PORT"
if [ -n "$SECURE" ]; then
  # The test CA made by pbx.sh, readable by the console.
  "${SUDO[@]}" cat "$(pbx_value tls_ca)" >"$DEMO/pbx-ca.pem"
  for setting in "SIP SIPName 2002" "SIP SIPAuthLogin 2002" "SIP SIPAuthPassword pw2002" \
    "SIP SIPProxy 127.0.0.1:$(pbx_value tls_port)" "NETWORK SIPTransport TLS" \
    "NETWORK TLSCAFile $DEMO/pbx-ca.pem" "NETWORK MediaEncryption Mandatory"; do
    # shellcheck disable=SC2086 # section, key and value, none with spaces
    "$BIN/nuoconsole-config" set main $setting >/dev/null
  done
fi

echo "$DEMO_NAME: Asterisk on 127.0.0.1 (SIP $SIP_PORT, manager $AMI_PORT), CTI manager on" \
  "127.0.0.1:$CTI_PORT; settings and logs in $DEMO"
echo "$DEMO_NAME: extensions ${PHONES_ANSWER// /,} answer, ${PHONES_BUSY// /,} are busy," \
  "$PHONES_RING rings unanswered, 20010 is unreachable; callers ring queues 10001/10002 and" \
  "the console ($CONSOLE_EXT${SECURE:+, TLS and SRTP}), pausing $CALL_MIN-$CALL_MAX s between calls"

# The demo ends when the console closes.
status=0
demo_run_console "$@" || status=$?
exit "$status"
