# shellcheck shell=bash
# Helpers shared by the scripts in this folder: local ports, processes, the
# wait loops that poll for them, and configuring a build folder. Source it
# (". scripts/lib.sh"); it sets no shell options and starts nothing.

# port_bound PROTO PORT: true when any local socket (IPv4 or IPv6) holds the
# tcp or udp PORT. Read from /proc/net, so no iproute2 is needed.
port_bound() {
  _proc_net_has_port "$1" "$2" ""
}

# port_listening PROTO PORT: true when a tcp PORT accepts connections or a
# udp PORT is bound (udp has no listening state).
port_listening() {
  local state=""
  [ "$1" = tcp ] && state=0A # TCP_LISTEN in /proc/net/tcp
  _proc_net_has_port "$1" "$2" "$state"
}

# The local address column reads "0100007F:13C4"; the port is the last four
# hex digits. STATE empty matches any state.
_proc_net_has_port() {
  local proto=$1 port=$2 state=$3 files=() f
  for f in "/proc/net/$proto" "/proc/net/${proto}6"; do
    [ -r "$f" ] && files+=("$f")
  done
  [ ${#files[@]} -gt 0 ] || return 1
  awk -v p=":$(printf '%04X' "$port")" -v st="$state" '
    FNR > 1 && substr($2, length($2) - 4) == p && (st == "" || $4 == st) { found = 1 }
    END { exit !found }' "${files[@]}"
}

# free_port PROTO [TAKEN...]: prints a tcp or udp port nobody holds and not
# among TAKEN (ports picked before but not bound yet); fails when none is
# found. Picked below Linux's default ephemeral range (32768 up), so that a
# port the kernel hands out meanwhile does not take it before it is used.
free_port() {
  local proto=$1 port
  shift
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 12000))
    case " $* " in *" $port "*) continue ;; esac
    if ! port_bound "$proto" "$port"; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

# alive PID: true while the process runs (a zombie counts as ended).
alive() {
  local pid=$1
  [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] && ! awk '{ exit ($3 == "Z") ? 0 : 1 }' "/proc/$pid/stat" 2>/dev/null
}

# wait_for SECONDS COMMAND [ARGS...]: runs COMMAND every tenth of a second
# until it succeeds (0); 1 when SECONDS (whole) pass first.
wait_for() {
  local tenths=$(($1 * 10)) i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# wait_for_child PID SECONDS COMMAND [ARGS...]: like wait_for, for a process
# that is starting up: 2 as soon as PID has ended, 1 when SECONDS pass.
wait_for_child() {
  local pid=$1 tenths=$(($2 * 10)) i
  shift 2
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    alive "$pid" || return 2
    sleep 0.1
  done
  return 1
}

# wait_gone PID SECONDS: true when PID has ended within SECONDS.
wait_gone() {
  local pid=$1 tenths=$(($2 * 10)) i
  for ((i = 0; i < tenths; i++)); do
    alive "$pid" || return 0
    sleep 0.1
  done
  ! alive "$pid"
}

# announced_port FILE: prints the port of the first "listening on HOST:PORT"
# line in FILE (how nuo-ctimanager tells where it listens); fails without one.
announced_port() {
  local port
  port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$1" 2>/dev/null | head -n 1)
  [ -n "$port" ] && echo "$port"
}

# configure_build DIR [CMAKE ARGS...]: configures DIR for the source tree in
# the current folder. A new folder gets Ninja; a folder configured before
# keeps its generator (Ninja or Makefiles alike); a folder whose cache was
# made elsewhere (another source tree, or copied from another folder) is
# configured afresh, since cmake refuses to reuse it.
configure_build() {
  local dir=$1 cache="$1/CMakeCache.txt" generator=(-G Ninja)
  shift
  if [ -f "$cache" ]; then
    local home cache_dir
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    cache_dir=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
    if [ "$home" -ef . ] && [ "$cache_dir" -ef "$dir" ]; then
      generator=()
    else
      generator=(--fresh -G Ninja)
    fi
  fi
  cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
}

# refuse_main_build DIR VARIABLE: stops the script when DIR, named by the
# environment VARIABLE, is the main build folder build/: builds with other
# compilers or flags keep folders of their own.
refuse_main_build() {
  if [ "$(realpath -m "$1")" = "$(realpath -m build)" ]; then
    echo "$(basename "$0"): $2=$1 is the main build folder; give it a folder of its own" >&2
    exit 1
  fi
}

# seed_corpus FROM TO: copies into the fuzzing corpus TO the seed files of
# FROM it does not hold yet (the corpus keeps what the fuzzer added).
seed_corpus() {
  local seed
  mkdir -p "$2"
  for seed in "$1"/*; do
    [ -e "$2/${seed##*/}" ] || cp "$seed" "$2/"
  done
}
