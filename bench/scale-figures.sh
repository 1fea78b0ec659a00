#!/usr/bin/env bash
# Every scale figure in one run, one bench after the other (about 9 minutes):
# the CTI manager at 100 to 2,000 consoles and with a 37 MiB replay, a call
# beside baresip, nuo-sipua's memory over 1,000 calls, a big switchboard's
# memory under Xvfb, and the context switches of an idle console. Each
# bench's own output follows its heading; run it on a quiet machine.
#   scripts/audio-env.sh bench/scale-figures.sh BIN_DIR
# DURATION (default 8) is the seconds per CTI run; NICE=-10 (as root) runs
# the CTI server and its load tool ahead of the rest of the machine.
set -euo pipefail
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
heading() { printf '\n== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"; }

heading "nuo-ctimanager, 200 stamped events/s to each console"
DURATION=${DURATION:-8} "$here/cti/cti-load.sh" "$bin"
# A hundred calls take a fraction of a second: three rounds show the spread.
for round in 1 2 3; do
    heading "100 sequential calls, nuo-sipua-bench beside baresip, round $round of 3"
    "$here/sip/compare.sh" "$bin" 100
done
heading "nuo-sipua-bench, 1,000 sequential calls, memory 40 s later"
"$bin/nuo-sipua-bench" --calls 1000 --no-sound --settle 40
heading "The console with 150 extensions and 3 queues of 1,000 callers, under Xvfb"
"$here/window/switchboard-rss.sh" "$bin" xvfb
heading "An idle registered console and nuo-sipua, 60 s"
"$here/idle/idle-wakeups.sh" "$bin" 60
