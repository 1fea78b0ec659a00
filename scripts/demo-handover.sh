#!/usr/bin/env bash
# Called by the demo's caller (data/demo/caller.xml) once the console has
# transferred it: prints, for the demo's CTI manager (nuo-ctimanager
# --follow), what the panels of a real PBX would show next.
#   park space (the console dials 801-810 to park in 701-710): the call
#   waits there until someone picks it up 20-40 s later;
#   extension (20001-30001): it rings, is answered and ends half a minute on.
# Any other destination shows nothing.
# Usage: demo-handover.sh DESTINATION CALLER_NUMBER
set -u
target=${1:-} caller=${2:-}
[[ $caller =~ ^[0-9]+$ ]] || caller=0
if [[ $target =~ ^8(0[1-9]|10)$ ]]; then
  space=$((target - 100))
  echo "park $space $caller; wait $(((20 + RANDOM % 21) * 1000)); unpark $space $caller"
elif [[ $target =~ ^[1-9][0-9]{4}$ ]] && ((target >= 20001 && target <= 30001)); then
  echo "peer $target ringing; wait 3000; peer $target up; wait 30000; peer $target hangup"
fi
