#!/usr/bin/env bash
# CPU per call and memory of the console's SIP engine beside baresip: first
# nuo-sipua-bench --calls N --no-sound, then baresip (Debian's baresip-core,
# no audio modules) placing the same N sequential calls to the same sipp
# answering machine (bench/sip/machine.xml) after registering with a sipp
# registrar. CPU times come from the kernel's accounting (clock ticks): on a
# busy machine repeat it and take medians.
#   bench/sip/compare.sh BIN_DIR [CALLS (default 100)]
set -euo pipefail
bin=$(cd "$1" && pwd)
calls=${2:-100}
here=$(cd "$(dirname "$0")" && pwd)
command -v baresip >/dev/null || { echo "compare.sh: needs baresip (apt-get install baresip-core)" >&2; exit 2; }
root=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$root"' EXIT
free_port() {
    python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
free_tcp_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

"$bin/nuo-sipua-bench" --calls "$calls" --no-sound

registrar=$(free_port)
machine=$(free_port)
sipp -sf "$here/registrar.xml" -i 127.0.0.1 -p "$registrar" -nostdin >/dev/null 2>&1 &
pids+=($!)
sipp -sf "$here/machine.xml" -i 127.0.0.1 -p "$machine" -mp "$(free_port)" -nostdin >/dev/null 2>&1 &
pids+=($!)
control=$(free_tcp_port)
mkdir -p "$root/baresip"
cat >"$root/baresip/config" <<CONF
poll_method		epoll
net_interface		127.0.0.1
sip_listen		127.0.0.1:$(free_port)
module_path		/usr/lib/baresip/modules
module			g711.so
module_app		account.so
module_app		menu.so
module_app		ctrl_tcp.so
ctrl_tcp_listen		127.0.0.1:$control
audio_player		none
audio_source		none
audio_alert		none
CONF
echo "<sip:2001@127.0.0.1:$registrar>;auth_pass=pw;regint=3600" >"$root/baresip/accounts"
baresip -f "$root/baresip" >"$root/baresip.out" 2>&1 &
baresip_pid=$!
pids+=($baresip_pid)
for _ in $(seq 100); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $control), 1)" 2>/dev/null && break
    sleep 0.1
done
sleep 1  # registration
python3 "$here/baresip-calls.py" "$control" "$baresip_pid" "sip:5551234@127.0.0.1:$machine" "$calls" ||
    { cat "$root/baresip.out"; exit 1; }
