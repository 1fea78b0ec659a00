#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console. Without a
# configured PBX (no settings in the per-user folder) it starts the bundled
# demo PBX on this machine and points the console at it; --demo forces that.
# --pbx starts the console on the test Asterisk instead (scripts/demo-pbx.sh;
# needs root or passwordless sudo). SKIP_BUILD=1 uses the programs already
# built in build/ (or BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_BUILD:-0}" != 1 ]; then
  bash scripts/deps.sh
  bash scripts/build.sh
fi

USER_DIR=${NUOCONSOLE_USER_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Velmora/NuoConsole}
case "${1:-}" in
  --demo)
    shift
    exec bash scripts/demo.sh "$@"
    ;;
  --pbx)
    shift
    exec bash scripts/demo-pbx.sh "$@"
    ;;
esac
if [ ! -f "$USER_DIR/Lib/Config_Main.ht" ]; then
  echo "run.sh: no settings in $USER_DIR/Lib: starting the demo PBX" >&2
  exec bash scripts/demo.sh "$@"
fi
exec "${BUILD_DIR:-build}/bin/nuoconsole" "$@"
