#!/usr/bin/env bash
# Installs what is missing, builds, and starts the console. Without a
# configured PBX (no settings in the per-user folder) it starts the bundled
# demo PBX on this machine and points the console at it; --demo forces that.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh

USER_DIR=${NUOCONSOLE_USER_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Velmora/NuoConsole}
if [ "${1:-}" = "--demo" ]; then
  shift
  exec bash scripts/demo.sh "$@"
fi
if [ ! -f "$USER_DIR/Lib/Config_Main.ht" ]; then
  echo "run.sh: no settings in $USER_DIR/Lib: starting the demo PBX" >&2
  exec bash scripts/demo.sh "$@"
fi
exec "${BUILD_DIR:-build}/bin/nuoconsole" "$@"
