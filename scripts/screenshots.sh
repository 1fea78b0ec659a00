#!/usr/bin/env bash
# Takes the README screenshots: the console runs under Xvfb against
# nuo-ctimanager playing scripts/screenshots.cti, once per language, and
# each run saves docs/screenshot-<language>.png (br, us, es). A last run
# starts with an incomplete account, so the configuration dialog opens, and
# saves each of its six pages as docs/configuration-<page>.png.
# SKIP_BUILD=1 uses what is already in build/ (or BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
. scripts/lib.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ "${SKIP_BUILD:-0}" != 1 ]; then
  bash scripts/deps.sh
  BUILD_DIR=$BUILD_DIR bash scripts/build.sh
fi
BIN=$(cd "$BUILD_DIR/bin" && pwd)
WIDTH=1280
HEIGHT=800
# Seconds from the console's start to the picture: the scenario takes 17.
SETTLE=${SETTLE:-21}

WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display of our own: the first free number from 90.
DISPLAY_NUMBER=90
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do
  DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
done
Xvfb ":$DISPLAY_NUMBER" -screen 0 "${WIDTH}x${HEIGHT}x24" -dpi 96 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
export DISPLAY=":$DISPLAY_NUMBER"
wait_for 5 test -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ||
  { echo "screenshots.sh: Xvfb did not start:" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }

# Settings of one language in fresh folders; the CTI manager's port last.
provision() {
  local lang=$1 app=$2 user=$3 port=$4
  local config=("$BIN/nuoconsole-config" --app-dir "$app" --user-dir "$user")
  mkdir -p "$app" "$user"
  cp -r "$BIN/Lib" "$app/Lib"
  "${config[@]}" init >/dev/null
  "${config[@]}" set main PANEL LANGUAGE "$lang"
  "${config[@]}" set main SIP SIPName 2000
  "${config[@]}" set main SIP SIPAuthLogin 2000
  # A complete account: without a password the console asks for it at start.
  "${config[@]}" set main SIP SIPAuthPassword pw2000
  "${config[@]}" set main SIP SIPDisplayName "Telefonista Central"
  "${config[@]}" set main SIP SIPDomain 127.0.0.1
  "${config[@]}" set main SIP SIPProxy 127.0.0.1:5999
  "${config[@]}" set cti CTIMANAGER SERVERIP 127.0.0.1
  "${config[@]}" set cti CTIMANAGER SERVERPORT "$port"
  "${config[@]}" set queues QUEUE QUEUESLIST 10001,10002,10003
  "${config[@]}" set queues QUEUE NOME_FILA_1 "Atendimento"
  "${config[@]}" set queues QUEUE NOME_FILA_2 "Vendas"
  "${config[@]}" set queues QUEUE NOME_FILA_3 "Suporte"
  "${config[@]}" set parkinglot PARKINGLOT NOME "Recepção"
  "${config[@]}" set parkinglot PARKINGLOT ALARME_1 8
  "${config[@]}" set parkinglot PARKINGLOT ALARME_2 16
  local names=(Ana Bruno Carla Diego Elisa Fabio Gabriela Heitor Irene Jorge Karina Lucas
               Marina Nelson Olivia Pedro Quiteria Rafael Sofia Tiago Ursula Vitor Wanda Xavier
               Yara Zeca Alice Bernardo Cecilia Davi Eduarda Felipe Giovana Henrique)
  local peers=()
  for i in "${!names[@]}"; do
    local ext=$((20001 + i))
    peers+=("$ext")
    "${config[@]}" set peers PEER "NOME_PEER_$ext" "${names[$i]}"
  done
  "${config[@]}" set peers PEER PEERSLIST "$(IFS=,; echo "${peers[*]}")"
}

shoot() {
  local lang=$1 out=$2
  local app="$WORK/$lang/app" user="$WORK/$lang/user"
  "$BIN/nuo-ctimanager" --port 0 --script scripts/screenshots.cti >"$WORK/$lang-cti.out" 2>"$WORK/$lang-cti.err" &
  local server=$!
  PIDS+=("$server")
  local port
  port=$(wait_for_child "$server" 10 announced_port "$WORK/$lang-cti.out") ||
    { echo "screenshots.sh: nuo-ctimanager did not start" >&2; cat "$WORK/$lang-cti.err" >&2; exit 1; }
  provision "$lang" "$app" "$user" "$port"

  NUOCONSOLE_APP_DIR="$app" NUOCONSOLE_USER_DIR="$user" NUOCONSOLE_NONINTERACTIVE=1 \
    NUOCONSOLE_MESSAGE_ECHO=1 QT_QPA_PLATFORM=xcb \
    scripts/audio-env.sh "$BIN/nuoconsole" -qwindowgeometry "${WIDTH}x${HEIGHT}+0+0" \
    >"$WORK/$lang-console.log" 2>&1 &
  local console=$!
  PIDS+=("$console")
  sleep "$SETTLE"
  "$BIN/nuo-screen-grab" "$out" 0 0 "$WIDTH" "$HEIGHT"
  kill "$console" "$server" 2>/dev/null || true
  wait "$console" "$server" 2>/dev/null || true
  echo "screenshots.sh: $out"
}

# The screen rectangle "x y w h" of the named widget, from the console's
# widget map (NUOCONSOLE_WIDGET_MAP); empty while it is not shown.
widget_rect() {
  local map=$1 name=$2
  rm -f "$map"
  touch "$map.request"
  for _ in $(seq 50); do
    [ -e "$map.request" ] || break
    sleep 0.1
  done
  [ -f "$map" ] || return 0
  awk -v name="$name" '$1 == 1 && ($6 == name || $6 ~ ("/" name "$")) { print $2, $3, $4, $5; exit }' "$map"
}

shoot_configuration() {
  local app="$WORK/config/app" user="$WORK/config/user" map="$WORK/config/widgets.map"
  provision BR "$app" "$user" 9
  # No password yet: the console asks for the account at start.
  "$BIN/nuoconsole-config" --app-dir "$app" --user-dir "$user" set main SIP SIPAuthPassword ""
  "$BIN/nuoconsole-config" --app-dir "$app" --user-dir "$user" set main SIP SIPProxy ""
  NUOCONSOLE_APP_DIR="$app" NUOCONSOLE_USER_DIR="$user" NUOCONSOLE_NONINTERACTIVE=1 \
    NUOCONSOLE_MESSAGE_ECHO=1 NUOCONSOLE_WIDGET_MAP="$map" QT_QPA_PLATFORM=xcb \
    scripts/audio-env.sh "$BIN/nuoconsole" >"$WORK/config-console.log" 2>&1 &
  local console=$!
  PIDS+=("$console")
  local dialog=""
  for _ in $(seq 100); do
    dialog=$(widget_rect "$map" frmConfiguration)
    [ -n "$dialog" ] && break
    sleep 0.2
  done
  [ -n "$dialog" ] || { echo "screenshots.sh: the configuration dialog did not open" >&2; cat "$WORK/config-console.log" >&2; exit 1; }
  local page
  for page in Account Codecs Devices Advanced Network General; do
    local button
    button=$(widget_rect "$map" "pnlCmd$page")
    read -r bx by bw bh <<<"$button"
    DISPLAY="$DISPLAY" xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
    # Off the tool bar, so that no button shows its hover colour.
    read -r dx dy dw dh <<<"$dialog"
    DISPLAY="$DISPLAY" xdotool mousemove $((dx + dw - 20)) $((dy + 20))
    sleep 0.5
    local out
    out="docs/configuration-$(echo "$page" | tr '[:upper:]' '[:lower:]').png"
    "$BIN/nuo-screen-grab" "$out" $dialog
    echo "screenshots.sh: $out"
  done
  kill "$console" 2>/dev/null || true
  wait "$console" 2>/dev/null || true
}

mkdir -p docs
shoot_configuration
shoot BR docs/screenshot-br.png
shoot US docs/screenshot-us.png
shoot ES docs/screenshot-es.png
