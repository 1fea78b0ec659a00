# shellcheck shell=bash
# What the two demos (scripts/demo.sh on a scripted PBX, scripts/demo-pbx.sh
# on the test Asterisk) share: the helpers they start, tracked and ended
# with the demo; the console's settings; and the console window, whose
# closing ends the demo. Source it after lib.sh with ROOT (the source tree),
# BIN (the programs), DEMO (the demo's folder) and DEMO_NAME (the prefix of
# its messages) set.

# demo_prepare: the demo's folders, the console's data and the environment
# that keeps its settings and logs there; the clean-up at exit.
demo_prepare() {
  mkdir -p "$DEMO/app/Lib" "$DEMO/user" "$DEMO/run"
  cp -f "$BIN"/Lib/*.asz "$BIN"/Lib/*.wav "$DEMO/app/Lib/"
  export NUOCONSOLE_APP_DIR="$DEMO/app" NUOCONSOLE_USER_DIR="$DEMO/user"
  DEMO_PIDS=()
  : >"$DEMO/run/pids"
  trap demo_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

# demo_track NAME PID: PID is ended with the demo; run/pids lists them all.
demo_track() {
  DEMO_PIDS+=("$2")
  echo "$2 $1" >>"$DEMO/run/pids"
}

# Every process started here ends, the last started first; then the demo's
# own clean-up (demo_on_exit, when the demo defines it).
demo_cleanup() {
  local i
  for ((i = ${#DEMO_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${DEMO_PIDS[i]}" 2>/dev/null || true
  done
  for ((i = ${#DEMO_PIDS[@]} - 1; i >= 0; i--)); do
    wait "${DEMO_PIDS[i]}" 2>/dev/null || true
  done
  if declare -F demo_on_exit >/dev/null; then demo_on_exit; fi
}

# helper_failed NAME LOG WHAT: says which helper did not come up and why,
# with the end of its log, and ends the demo.
helper_failed() {
  echo "$DEMO_NAME: $1 $3; the end of $2:" >&2
  tail -n 20 "$2" >&2
  exit 1
}

# check_started NAME PID LOG RESULT: RESULT is wait_for_child's status while
# waiting for the helper NAME to listen.
check_started() {
  local name=$1 pid=$2 log=$3 result=$4 status=0
  case "$result" in
    0) return 0 ;;
    2)
      wait "$pid" || status=$?
      helper_failed "$name" "$log" "ended before it listened (exit status $status)"
      ;;
    *) helper_failed "$name" "$log" "did not listen within 10 seconds" ;;
  esac
}

# wait_listening NAME PID LOG PORT...: waits until the helper NAME holds the
# udp PORTs.
wait_listening() {
  local name=$1 pid=$2 log=$3 result=0
  shift 3
  _udp_ports_bound() {
    local port
    for port in "$@"; do port_listening udp "$port" || return 1; done
  }
  wait_for_child "$pid" 10 _udp_ports_bound "$@" || result=$?
  check_started "$name" "$pid" "$log" "$result"
}

no_free_port() {
  echo "$DEMO_NAME: no free udp port on this machine" >&2
  exit 1
}

# start_ctimanager ARGS...: nuo-ctimanager with ARGS on a free port it
# announces; sets CTI_PORT.
start_ctimanager() {
  "$BIN/nuo-ctimanager" "$@" --port 0 \
    >"$DEMO/run/ctimanager.out" 2>"$DEMO/run/ctimanager.log" &
  local pid=$! result=0
  demo_track nuo-ctimanager "$pid"
  CTI_PORT=$(wait_for_child "$pid" 10 announced_port "$DEMO/run/ctimanager.out") || result=$?
  check_started nuo-ctimanager "$pid" "$DEMO/run/ctimanager.log" "$result"
  result=0
  wait_for_child "$pid" 10 port_listening tcp "$CTI_PORT" || result=$?
  check_started nuo-ctimanager "$pid" "$DEMO/run/ctimanager.log" "$result"
}

# The demo company's extensions, by number.
declare -gA DEMO_PEER_NAMES=(
  [20001]="Recepção" [20002]="Comercial - Beatriz" [20003]="Financeiro - João"
  [20004]="Suporte - Carlos" [20005]="Diretoria - Helena" [20006]="RH - Fernanda"
  [20007]="Compras - Ricardo" [20008]="Logística - Marcos" [20009]="Jurídico - Luísa"
  [20010]="Almoxarifado" [20011]="Marketing - Paula" [20012]="TI - Rodrigo"
)

# demo_settings CTI_PORT PROXY PROXY_ALIAS PEERS SIP_PORT: the console's
# settings: CTI manager, the two queues, the extensions PEERS, the parking
# lot, the SIP account 2001 (password pw2001) at PROXY, the
# console's own SIP port, and every state change in the log.
demo_settings() {
  config() { "$BIN/nuoconsole-config" "$@" >/dev/null; }
  config init
  config set cti CTIMANAGER SERVERIP 127.0.0.1
  config set cti CTIMANAGER SERVERPORT "$1"
  config set queues QUEUE QUEUESLIST 10001,10002
  config set queues QUEUE NOME_FILA_1 "Atendimento ao Cliente"
  config set queues QUEUE NOME_FILA_2 "Suporte Técnico"
  config set peers PEER PEERSLIST "$4"
  # The extensions by the names of the company's desks and people.
  local ext
  for ext in ${4//,/ }; do
    if [ -n "${DEMO_PEER_NAMES[$ext]:-}" ]; then
      config set peers PEER "NOME_PEER_$ext" "${DEMO_PEER_NAMES[$ext]}"
    fi
  done
  config set parkinglot PARKINGLOT NOME Recepção
  config set main SIP SIPName 2001
  config set main SIP SIPDisplayName Telefonista
  config set main SIP SIPAuthLogin 2001
  config set main SIP SIPAuthPassword pw2001
  config set main SIP SIPDomain 127.0.0.1
  config set main SIP SIPProxy "$2"
  config set main SIP SIPProxyAlias "$3"
  config set main NETWORK SIPPort "$5"
  config set main CODECS CODEC_1 "G711 U-LAW"
  config set main CODECS CODEC_2 "G711 A-LAW"
  # Every state change of the phone in the log (app/Log), to follow the demo.
  config set main LOG VERBOSE 3
}

# demo_run_console ARGS...: starts the console (with ARGS) on the first sound
# cards, or on silent ones without a sound server, and on a virtual screen
# without a display; returns when it has closed, with its exit status. A
# signal to the demo closes the console first.
demo_run_console() {
  local run=("$ROOT/scripts/demo-console.sh" "$BIN" "$@") result
  if ! pactl info >/dev/null 2>&1; then
    echo "$DEMO_NAME: no sound server found, using silent cards (scripts/audio-env.sh)"
    run=("$ROOT/scripts/audio-env.sh" "${run[@]}")
  fi
  # No desktop: the window on a virtual screen, on the first free display
  # number, which Xvfb writes once it accepts clients.
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    : >"$DEMO/run/xvfb.display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp \
      3>"$DEMO/run/xvfb.display" >/dev/null 2>"$DEMO/run/xvfb.log" &
    local xvfb=$!
    demo_track Xvfb "$xvfb"
    xvfb_listening() { [ -S "/tmp/.X11-unix/X$(cat "$DEMO/run/xvfb.display")" ]; }
    result=0
    wait_for_child "$xvfb" 10 xvfb_listening || result=$?
    check_started Xvfb "$xvfb" "$DEMO/run/xvfb.log" "$result"
    DISPLAY=":$(cat "$DEMO/run/xvfb.display")"
    export DISPLAY
    echo "$DEMO_NAME: no display found, the window opens on a virtual screen ($DISPLAY)"
  fi

  "${run[@]}" &
  CONSOLE_PID=$!
  demo_track console "$CONSOLE_PID"
  trap 'kill -TERM "$CONSOLE_PID" 2>/dev/null' INT TERM HUP
  local status=0
  while :; do
    wait "$CONSOLE_PID" && status=0 || status=$?
    # wait returns early (above 128) when a trapped signal arrives.
    alive "$CONSOLE_PID" || break
  done
  return "$status"
}
