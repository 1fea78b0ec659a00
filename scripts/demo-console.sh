#!/usr/bin/env bash
# Second half of scripts/demo.sh, run where the sound cards are visible:
# points the demo's settings at the first capture and playback cards (the
# second playback card, when there is one, rings) and starts the console.
set -euo pipefail
BIN=$1
shift

# Asks the SIP engine for a card name: $1 In or Out, $2 the card number.
card_name() {
  printf '{"op":"GetAudio%sDevName","DeviceId":%s}\n{"op":"Quit"}\n' "$1" "$2" |
    "$BIN/nuo-sipua" 2>/dev/null |
    python3 -c 'import json,sys
for line in sys.stdin:
    o = json.loads(line)
    if o.get("result", "").startswith("GetAudio") and o.get("ok"):
        print(o["value"])' || true
}

IN=$(card_name In 0)
OUT=$(card_name Out 0)
RING=$(card_name Out 1)
[ -n "$RING" ] || RING=$OUT
if [ -n "$IN" ] && [ -n "$OUT" ]; then
  "$BIN/nuoconsole-config" set main AUDIO DeviceIn "$IN" >/dev/null
  "$BIN/nuoconsole-config" set main AUDIO DeviceOut "$OUT" >/dev/null
  "$BIN/nuoconsole-config" set main AUDIO DeviceRing "$RING" >/dev/null
  echo "demo: microphone \"$IN\", speaker \"$OUT\", ring \"$RING\""
fi
exec "$BIN/nuoconsole" "$@"
