#!/usr/bin/env bash
# An installed console's first start: the programs of this build laid out as
# the package installs them (PREFIX/bin, PREFIX/share/nuoconsole/Lib), the
# administrator's Config_CTI.ini in PREFIX/etc/nuoconsole and the operator's
# files written by nuoconsole-config, but no SIP account yet. The console
# says so (message 0007) and opens its configuration dialog on the account
# page, instead of leaving the operator at a window that cannot phone.
# Runs where the tests run (offscreen, with scripts/audio-env.sh's cards).
# Usage: test_first_run.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib.sh
BUILD=$(realpath "$1")
T=$(mktemp -d "${TMPDIR:-/tmp}/nuo-first-run.XXXXXX")
PREFIX=$T/usr
OUT=$T/console.out

fail() {
  echo "FAIL: $*" >&2
  [ -f "$OUT" ] && { echo "--- console output" >&2; tail -n 20 "$OUT" >&2; }
  exit 1
}

mkdir -p "$PREFIX/bin" "$PREFIX/share/nuoconsole/Lib" "$T/home"
cp "$BUILD/bin/nuoconsole" "$BUILD/bin/nuoconsole-config" "$PREFIX/bin/"
cp "$BUILD"/bin/Lib/*.asz "$BUILD"/bin/Lib/*.wav "$PREFIX/share/nuoconsole/Lib/"
# A user of this machine: no overrides of the folders.
AS_USER=(env -u NUOCONSOLE_APP_DIR -u NUOCONSOLE_USER_DIR -u XDG_DATA_HOME HOME="$T/home"
  QT_QPA_PLATFORM=offscreen)
config() { "${AS_USER[@]}" "$PREFIX/bin/nuoconsole-config" "$@" >/dev/null || fail "nuoconsole-config $*"; }
config set cti CTIMANAGER SERVERIP 127.0.0.1
[ -f "$PREFIX/etc/nuoconsole/Config_CTI.ini" ] || fail "the administrator's file is not in PREFIX/etc/nuoconsole"
config init
config set queues QUEUE QUEUESLIST 10001
config set peers PEER PEERSLIST 20001,20002

MAP=$T/widgets
"${AS_USER[@]}" NUOCONSOLE_MESSAGE_ECHO=1 NUOCONSOLE_NONINTERACTIVE=1 NUOCONSOLE_WIDGET_MAP="$MAP" \
  "$PREFIX/bin/nuoconsole" >"$OUT" 2>&1 &
CONSOLE=$!
stop_console() {
  kill -TERM "$CONSOLE" 2>/dev/null || true
  wait_gone "$CONSOLE" 20 || kill -KILL "$CONSOLE" 2>/dev/null || true
}
# (env hands its process over to the console: CONSOLE is the console.)
trap stop_console EXIT

said_0007() { grep -q "^MSG info 0007 " "$OUT"; }
wait_for_child "$CONSOLE" 20 said_0007 || fail "the console did not ask for the SIP account (0007)"
# The dialog is open on the account page: the user name field is on the screen.
dialog_open() {
  [ -f "$MAP" ] && grep -q "^1 .* frmConfiguration/pgcConfiguration/tabAccount/.*/txtUserName$" "$MAP" && return 0
  [ -f "$MAP.request" ] || : >"$MAP.request"
  return 1
}
wait_for_child "$CONSOLE" 20 dialog_open ||
  fail "the configuration dialog did not open after 0007: $(grep -c '^1 ' "$MAP" 2>/dev/null) widgets shown"
if grep -q "^MSG error" "$OUT"; then fail "the console showed an error: $(grep '^MSG error' "$OUT")"; fi
[ ! -e "$PREFIX/share/nuoconsole/Log" ] || fail "the console wrote its logs into the program's folder"

trap - EXIT
stop_console
alive "$CONSOLE" && fail "the console did not close on SIGTERM"
echo "PASS: an installed console without a SIP account said 0007 and opened its configuration dialog"
rm -rf "$T"
