#!/usr/bin/env bash
# An installed console's first start: the programs of this build laid out as
# the package installs them (PREFIX/bin, PREFIX/share/nuoconsole/Lib), the
# administrator's files in PREFIX/etc/nuoconsole (Config_CTI.ini and copies of
# the queue, extension and parking-lot files for new users), no SIP account.
#   provisioned-user  the user's files written by nuoconsole-config: message
#                     0007, then the configuration dialog on the account page
#   new-user          no files of their own: made from the administrator's
#                     copies (logged), then 0007 and the dialog as above
#   partial-user      only Config_Main.ht: the missing files are reported
#                     (0001) and nothing is made; the console ends
#   early-user        a new user before the administrator has named the CTI
#                     manager: message 0029 (no error box), then 0007 and the
#                     dialog; the PBX columns give way to one line of text
# Runs where the tests run (offscreen, with scripts/audio-env.sh's cards).
# Usage: test_first_run.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib.sh
BUILD=$(realpath "$1")
T=$(mktemp -d "${TMPDIR:-/tmp}/nuo-first-run.XXXXXX")
PREFIX=$T/usr
ADMIN=$PREFIX/etc/nuoconsole
OUT=
CONSOLE=

fail() {
  echo "FAIL: ${CASE:-set-up}: $*" >&2
  [ -n "$OUT" ] && [ -f "$OUT" ] && { echo "--- console output" >&2; tail -n 20 "$OUT" >&2; }
  exit 1
}

stop_console() {
  [ -n "$CONSOLE" ] || return 0
  kill -TERM "$CONSOLE" 2>/dev/null || true
  wait_gone "$CONSOLE" 20 || kill -KILL "$CONSOLE" 2>/dev/null || true
}
trap stop_console EXIT

mkdir -p "$PREFIX/bin" "$PREFIX/share/nuoconsole/Lib"
cp "$BUILD/bin/nuoconsole" "$BUILD/bin/nuoconsole-config" "$PREFIX/bin/"
cp "$BUILD"/bin/Lib/*.asz "$BUILD"/bin/Lib/*.wav "$PREFIX/share/nuoconsole/Lib/"

# A user of this machine with their own home: no overrides of the folders.
# (An array, not a function: run in the background, env hands its process
# over to the console, so that CONSOLE is the console.)
as_user() {
  AS_USER=(env -u NUOCONSOLE_APP_DIR -u NUOCONSOLE_USER_DIR -u XDG_DATA_HOME HOME="$1"
    QT_QPA_PLATFORM=offscreen)
}
config() { "${AS_USER[@]}" "$PREFIX/bin/nuoconsole-config" "$@" >/dev/null || fail "nuoconsole-config $*"; }

# The administrator: the CTI address, and the lists every new operator starts with.
as_user "$T/admin-home"
config set cti CTIMANAGER SERVERIP 127.0.0.1
[ -f "$ADMIN/Config_CTI.ini" ] || fail "the administrator's file is not in PREFIX/etc/nuoconsole"
TEMPLATE=$T/template
config --user-dir "$TEMPLATE" init
config --user-dir "$TEMPLATE" set queues QUEUE QUEUESLIST 10001,10002
config --user-dir "$TEMPLATE" set peers PEER PEERSLIST 20001,20002,20003
cp "$TEMPLATE"/Lib/Config_{Queues,Peers,Parkinglot}.ini "$ADMIN/"

# case | the user's files before the start | what the user meets
CASES=(
  "provisioned-user own dialog"
  "new-user none dialog"
  "partial-user main refused"
  "early-user none early"
)
USER_FILES=(Config_Main.ht Config_Queues.ini Config_Peers.ini Config_Parkinglot.ini)

said_0007() { grep -q "^MSG info 0007 " "$OUT"; }
# The dialog is open on the account page: the user name field is on the screen.
dialog_open() {
  [ -f "$MAP" ] && grep -q "^1 .* frmConfiguration/pgcConfiguration/tabAccount/.*/txtUserName$" "$MAP" && return 0
  [ -f "$MAP.request" ] || : >"$MAP.request"
  return 1
}
user_files() { (cd "$LIB" 2>/dev/null && ls -1 "${USER_FILES[@]}" 2>/dev/null) | tr '\n' ' ' || true; }

for row in "${CASES[@]}"; do
  read -r CASE BEFORE MEETS <<<"$row"
  as_user "$T/$CASE"
  DATA=$T/$CASE/.local/share/Velmora/NuoConsole
  LIB=$DATA/Lib
  OUT=$T/$CASE.out
  MAP=$T/$CASE.widgets
  # The early user comes before the administrator has named the CTI manager.
  [ "$MEETS" = early ] && config set cti CTIMANAGER SERVERIP ""
  case $BEFORE in
    own)
      config init
      config set queues QUEUE QUEUESLIST 10001
      config set peers PEER PEERSLIST 20001,20002
      ;;
    main) config init && rm "$LIB"/Config_{Queues,Peers,Parkinglot}.ini ;;
    none) ;;
  esac
  had=$(user_files)

  "${AS_USER[@]}" NUOCONSOLE_MESSAGE_ECHO=1 NUOCONSOLE_NONINTERACTIVE=1 NUOCONSOLE_WIDGET_MAP="$MAP" \
    "$PREFIX/bin/nuoconsole" >"$OUT" 2>&1 &
  CONSOLE=$!

  case $MEETS in
    dialog)
      wait_for_child "$CONSOLE" 20 said_0007 || fail "the console did not ask for the SIP account (0007)"
      wait_for_child "$CONSOLE" 20 dialog_open ||
        fail "the configuration dialog did not open after 0007: $(grep -c '^1 ' "$MAP" 2>/dev/null) widgets shown"
      if grep -q "^MSG error" "$OUT"; then fail "the console showed an error: $(grep '^MSG error' "$OUT")"; fi
      grep -q "lblTelephonyPbxState" "$MAP" && fail "the PBX columns say the CTI manager is not set up"
      stop_console
      alive "$CONSOLE" && fail "the console did not close on SIGTERM"
      ;;
    early)
      wait_for_child "$CONSOLE" 20 said_0007 || fail "the console did not ask for the SIP account (0007)"
      wait_for_child "$CONSOLE" 20 dialog_open || fail "the configuration dialog did not open"
      grep -q "^MSG info 0029 - .*SERVERIP" "$OUT" || fail "no message 0029 naming SERVERIP"
      [ "$(grep -c "^MSG " "$OUT")" = 2 ] || fail "more than 0029 and 0007: $(grep "^MSG " "$OUT")"
      rm -f "$MAP"
      # (The window behind the dialog shows the configuration page meanwhile.)
      pbx_state() {
        [ -f "$MAP" ] && grep -q "^[01] .*/pnlTelephony/lblTelephonyPbxState$" "$MAP" && return 0
        [ -f "$MAP.request" ] || : >"$MAP.request"
        return 1
      }
      wait_for_child "$CONSOLE" 20 pbx_state || fail "the PBX columns do not show their one line"
      stop_console
      ;;
    refused)
      wait_gone "$CONSOLE" 30 || fail "the console did not end after reporting the missing files"
      for name in Config_Queues.ini Config_Peers.ini Config_Parkinglot.ini; do
        grep -q "^MSG error .*0001 - [^(]*($LIB/$name)" "$OUT" || fail "$name was not reported missing"
      done
      grep -q "0001 - [^(]*($LIB/Config_Main.ht)" "$OUT" && fail "Config_Main.ht was reported missing"
      [ "$(user_files)" = "$had" ] || fail "files were made for a user who had some: $(user_files)"
      ;;
  esac
  CONSOLE=

  made="Settings of a new user created in $LIB/: Config_Queues.ini, Config_Peers.ini, Config_Parkinglot.ini copied from $ADMIN/; Config_Main.ht with default values"
  if [ "$BEFORE" = none ]; then
    for name in Config_Queues.ini Config_Peers.ini Config_Parkinglot.ini; do
      cmp -s "$ADMIN/$name" "$LIB/$name" || fail "$name is not the administrator's copy"
    done
    [ -f "$LIB/Config_Main.ht" ] || fail "no Config_Main.ht was made"
    grep -qF "TValidate.Create: $made" "$DATA"/Log/APP_*.log 2>/dev/null ||
      fail "the APP log does not say which files were made"
  elif grep -qsF "Settings of a new user" "$DATA"/Log/APP_*.log; then
    fail "the log says files were made for a user who had some"
  fi
  [ ! -e "$PREFIX/share/nuoconsole/Log" ] || fail "the console wrote its logs into the program's folder"
  echo "ok: $CASE"
done

trap - EXIT
echo "PASS: installed first starts: own settings, a new user's settings from the administrator's copies, a user missing some files"
rm -rf "$T"
