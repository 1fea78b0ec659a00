#!/bin/bash
# The NOTIFY flood with its full figures: 10,000 NuoConsoleLog commands a
# second for NUO_FLOOD_SECONDS (10 unless set) from the proxy's address at a
# running console, OPTIONS pings beside them. Prints the console's resident
# memory idle, at its peak and after the flood, and the pings answered.
#   tests/faults/notify-flood.sh [build folder]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
export NUO_FLOOD_SECONDS="${NUO_FLOOD_SECONDS:-10}"
cd "$build/tests/faults"
exec "$here/../../scripts/audio-env.sh" "$build/bin/test_faults_console" \
    --gtest_filter='*NotifyFlood*'
