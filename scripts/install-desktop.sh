#!/usr/bin/env bash
# Registers Nuo Console on this user's desktop as the handler of tel: and
# callto: links (a click on such a link in a browser dials in the running
# console), with a menu entry and an icon; --remove takes it all away again.
#
#   scripts/install-desktop.sh [--console PATH]   install (default console: build/bin/nuoconsole)
#   scripts/install-desktop.sh --remove           remove the entry, icon and link associations
#
# Files go below $XDG_DATA_HOME (default ~/.local/share); the associations
# are written by xdg-mime into $XDG_CONFIG_HOME/mimeapps.list. Nothing needs root.
set -euo pipefail

HERE="$(cd "$(dirname "$0")/.." && pwd)"
ENTRY="velmora-nuoconsole.desktop"
ICON="velmora-nuoconsole.svg"
SCHEMES=(x-scheme-handler/tel x-scheme-handler/callto)
DATA_HOME="${XDG_DATA_HOME:-$HOME/.local/share}"
CONFIG_HOME="${XDG_CONFIG_HOME:-$HOME/.config}"
APPS="$DATA_HOME/applications"
ICONS="$DATA_HOME/icons/hicolor/scalable/apps"

say() { echo "install-desktop.sh: $*" >&2; }

usage() {
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

refresh() {
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$APPS" || say "update-desktop-database failed (the entry still works)"
  fi
}

remove() {
  rm -f "$APPS/$ENTRY" "$ICONS/$ICON"
  # xdg-mime can set a default but not unset one: drop our lines ourselves.
  local list
  for list in "$CONFIG_HOME/mimeapps.list" "$APPS/mimeapps.list"; do
    [ -f "$list" ] || continue
    sed -i -e "/^x-scheme-handler\/\(tel\|callto\)=$ENTRY;\{0,1\}\$/d" \
      -e "s/\(^x-scheme-handler\/\(tel\|callto\)=.*\)$ENTRY;\{0,1\}/\1/" "$list"
  done
  [ -d "$APPS" ] && refresh
  say "removed"
}

install() {
  local console="$1"
  console="$(readlink -f "$console" 2>/dev/null || true)"
  if [ -z "$console" ] || [ ! -x "$console" ]; then
    say "no console program at ${1} (build it first: scripts/build.sh, or pass --console PATH)"
    exit 1
  fi
  local launcher
  launcher="$(dirname "$console")/nuoconsole-dial"
  if [ ! -x "$launcher" ]; then
    say "the link launcher $launcher is missing (it is built beside the console)"
    exit 1
  fi
  case "$launcher" in
    *[[:space:]]*)
      say "the console's folder must not contain blanks (desktop launchers split the command there): $launcher"
      exit 1
      ;;
  esac
  if ! command -v xdg-mime >/dev/null 2>&1; then
    say "xdg-mime is missing (package xdg-utils; scripts/deps.sh installs it)"
    exit 1
  fi
  mkdir -p "$APPS" "$ICONS" "$CONFIG_HOME"
  sed "s|@LAUNCHER@|$launcher|" "$HERE/data/desktop/$ENTRY.in" >"$APPS/$ENTRY.tmp"
  mv "$APPS/$ENTRY.tmp" "$APPS/$ENTRY"
  cp "$HERE/data/desktop/$ICON" "$ICONS/$ICON"
  refresh
  xdg-mime default "$ENTRY" "${SCHEMES[@]}"
  say "installed: tel: and callto: links now open in $console"
}

console="$HERE/build/bin/nuoconsole"
action=install
while [ $# -gt 0 ]; do
  case "$1" in
    --remove) action=remove ;;
    --console)
      [ $# -ge 2 ] || usage
      console="$2"
      shift
      ;;
    -h | --help) usage ;;
    *) usage ;;
  esac
  shift
done

if [ "$action" = remove ]; then
  remove
else
  install "$console"
fi
