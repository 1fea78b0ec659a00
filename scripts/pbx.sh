#!/usr/bin/env bash
# A real Asterisk for the integration tests and demos: a Debian sid chroot
# (made once, cached outside the work tree) running our own configuration
# from tests/pbx/asterisk on loopback, with SIP and AMI ports chosen at run
# time.
#
#   scripts/pbx.sh up       make the chroot if needed, configure, start, wait until booted
#   scripts/pbx.sh down     stop Asterisk and everything it started
#   scripts/pbx.sh restart  stop and start Asterisk again on the same ports (AMI clients reconnect)
#   scripts/pbx.sh status   key=value lines: state, sip_port, ami_port, ami_user, ami_secret, ...
#
# Besides UDP it listens on TLS (tls_port, a certificate for 127.0.0.1 signed
# by a test CA made at set-up: tls_ca) and on a second TLS port with a
# self-signed certificate (tls_pinned_port, its SHA-256 in tls_pinned_fingerprint);
# tls_other_ca is a CA that signed nothing here. Accounts 2002 (SRTP
# required), 2003 (plain RTP) and 2004 (SRTP when offered, plain otherwise)
# are consoles over TLS.
#
# Exit codes: 0 done; 1 failure; 2 needs root; 3 the chroot cannot be made
# (no mmdebstrap or no mirror) - tests treat 2 and 3 as "no PBX here".
# Environment: NUO_PBX_CHROOT (default /var/cache/nuoconsole/asterisk-sid),
# NUO_PBX_STATE (default /run/nuoconsole-pbx), NUO_PBX_MIRROR.
set -uo pipefail

HERE="$(cd "$(dirname "$0")/.." && pwd)"
CHROOT="${NUO_PBX_CHROOT:-/var/cache/nuoconsole/asterisk-sid}"
STATE_DIR="${NUO_PBX_STATE:-/run/nuoconsole-pbx}"
MIRROR="${NUO_PBX_MIRROR:-http://deb.debian.org/debian}"
CONF_SRC="$HERE/tests/pbx/asterisk"
CONF_DIR="/etc/asterisk-nuo"              # inside the chroot
ASTERISK_CONF="$CONF_DIR/asterisk.conf"
AMI_USER="nuoconsole"
ACCOUNTS="2001 $(seq -s " " 20001 20012)"
TLS_ACCOUNTS="2002 2003 2004"
KEYS_DIR="$CONF_DIR/keys"                 # inside the chroot
. "$HERE/scripts/lib.sh"

say() { echo "pbx.sh: $*" >&2; }

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    say "root is required (chroot, and running Asterisk as the asterisk user); run it with sudo"
    exit 2
  fi
}

astctl() { chroot "$CHROOT" /usr/sbin/asterisk -C "$ASTERISK_CONF" -rx "$1" 2>/dev/null; }

make_chroot() {
  [ -x "$CHROOT/usr/sbin/asterisk" ] && return 0
  # A failure is remembered for a quarter of an hour, so that a test run on
  # a machine without the mirror does not try again for every test.
  if [ -n "$(find "$CHROOT.failed" -mmin -15 2>/dev/null)" ]; then
    say "the chroot could not be made recently (see $(dirname "$CHROOT")/mmdebstrap.log); remove $CHROOT.failed to try again"
    exit 3
  fi
  if ! command -v mmdebstrap >/dev/null 2>&1; then
    say "mmdebstrap is missing (scripts/deps.sh installs it)"
    exit 3
  fi
  say "making the Asterisk chroot in $CHROOT (once; a few minutes, depending on the mirror)"
  mkdir -p "$(dirname "$CHROOT")"
  rm -rf "$CHROOT.tmp"
  # The mirror's Release files may look expired to this machine's clock.
  mmdebstrap --quiet --variant=apt \
    --aptopt='Acquire::Check-Valid-Until "false"' \
    --aptopt='APT::Install-Recommends "false"' \
    --include=asterisk,asterisk-modules,asterisk-config \
    sid "$CHROOT.tmp" "$MIRROR" >"$(dirname "$CHROOT")/mmdebstrap.log" 2>&1 &
  local maker=$! status=0
  show_progress "$maker" "$CHROOT.tmp"
  wait "$maker" || status=$?
  if [ "$status" -ne 0 ]; then
    say "cannot make the chroot (see $(dirname "$CHROOT")/mmdebstrap.log)"
    rm -rf "$CHROOT.tmp"
    touch "$CHROOT.failed"
    exit 3
  fi
  mv "$CHROOT.tmp" "$CHROOT"
  rm -f "$CHROOT.failed"
}

# show_progress PID DIR: while PID runs, the time so far and the size of
# DIR: one line rewritten in place on a terminal, else a line every 30 s.
show_progress() {
  local pid=$1 dir=$2 start=$SECONDS tick=0 line
  while alive "$pid"; do
    sleep 1
    tick=$((tick + 1))
    [ -t 2 ] || [ $((tick % 30)) -eq 0 ] || continue
    line="making the Asterisk chroot: $(((SECONDS - start) / 60))m$(printf '%02d' $(((SECONDS - start) % 60)))s,"
    line+=" $(du -sm "$dir" 2>/dev/null | cut -f1) MB so far"
    if [ -t 2 ]; then printf '\rpbx.sh: %s ' "$line" >&2; else say "$line"; fi
  done
  [ -t 2 ] && printf '\n' >&2
  return 0
}

# make_certificates DIR: a test CA, the PBX's certificate for 127.0.0.1
# signed by it, a self-signed one for the pinned transport and an unrelated CA.
make_certificates() {
  local keys="$1" ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  mkdir -p "$keys"
  (
    cd "$keys" || exit 1
    printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' >leaf.ext
    openssl req -x509 "${ec[@]}" -keyout ca.key -out ca.pem -days 30 -subj "/CN=NuoConsole test CA" &&
      openssl req "${ec[@]}" -keyout pbx.key -out pbx.csr -subj "/CN=NuoConsole test PBX" &&
      openssl x509 -req -in pbx.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out pbx.pem -days 30 \
        -extfile leaf.ext &&
      openssl req -x509 "${ec[@]}" -keyout pinned.key -out pinned.pem -days 30 \
        -subj "/CN=NuoConsole test PBX (self-signed)" -addext "subjectAltName=IP:127.0.0.1" &&
      openssl req -x509 "${ec[@]}" -keyout other-ca.key -out other-ca.pem -days 30 -subj "/CN=Other CA"
  ) >/dev/null 2>&1 || { say "cannot make the test certificates"; return 1; }
  rm -f "$keys"/*.csr "$keys/ca.key" "$keys/other-ca.key"
}

write_config() {
  local sip_port="$1" ami_port="$2" ami_secret="$3" tls_port="$4" pinned_port="$5" dir="$CHROOT$CONF_DIR"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$CONF_SRC"/*.conf "$dir/"
  make_certificates "$CHROOT$KEYS_DIR" || return 1
  sed -e "s/@AMI_PORT@/$ami_port/" -e "s/@AMI_USER@/$AMI_USER/" -e "s/@AMI_SECRET@/$ami_secret/" \
    "$CONF_SRC/manager.conf" >"$dir/manager.conf"
  {
    sed -e "s/@SIP_PORT@/$sip_port/" -e "s/@TLS_PORT@/$tls_port/" -e "s/@TLS_PINNED_PORT@/$pinned_port/" \
      -e "s|@KEYS_DIR@|$KEYS_DIR|" "$CONF_SRC/pjsip.conf.in"
    local n name
    for n in $ACCOUNTS; do
      if [ "$n" = 2001 ]; then name="Console $n"; else name="Phone $n"; fi
      printf '\n[%s](phone)\nauth = %s\naors = %s\ncallerid = "%s" <%s>\n' "$n" "$n" "$n" "$name" "$n"
      # The console says the machine's address in its Contact; the PBX
      # answers to where its REGISTER came from (loopback) instead. The
      # phones are sipp pairs: one registers for the other, so their Contact stands.
      [ "$n" = 2001 ] && printf 'mailboxes = 2001@default\nrewrite_contact = yes\n'
      printf '\n[%s](phone-auth)\nusername = %s\npassword = pw%s\n' "$n" "$n" "$n"
      printf '\n[%s](phone-aor)\n' "$n"
    done
    # Consoles over TLS; 2002 accepts only SRTP (SDES keys), 2004 takes keys
    # offered on a plain profile too.
    for n in $TLS_ACCOUNTS; do
      printf '\n[%s](phone-tls)\nauth = %s\naors = %s\ncallerid = "Console %s" <%s>\n' "$n" "$n" "$n" "$n" "$n"
      [ "$n" = 2002 ] && printf 'media_encryption = sdes\nmedia_encryption_optimistic = no\n'
      [ "$n" = 2004 ] && printf 'media_encryption = sdes\nmedia_encryption_optimistic = yes\n'
      printf '\n[%s](phone-auth)\nusername = %s\npassword = pw%s\n' "$n" "$n" "$n"
      printf '\n[%s](phone-aor)\n' "$n"
    done
  } >"$dir/pjsip.conf"
  chmod 0640 "$dir"/*.conf "$dir"/keys/*.key
  chroot "$CHROOT" chown -R asterisk:asterisk "$CONF_DIR"
  # No registrations left from an earlier run.
  rm -f "$CHROOT/var/lib/asterisk/astdb.sqlite3"
  # Folders Asterisk writes; a run as root once would leave them root-owned.
  mkdir -p "$CHROOT/run/asterisk" "$CHROOT/var/log/asterisk" "$CHROOT/var/spool/asterisk" \
    "$CHROOT/var/lib/asterisk"
  chroot "$CHROOT" chown -R asterisk:asterisk /run/asterisk /var/log/asterisk /var/spool/asterisk \
    /var/lib/asterisk
}

stop_pbx() {
  [ -f "$STATE_DIR/state" ] || { pkill_stale; return 0; }
  local pid
  pid="$(sed -n 's/^pid=//p' "$STATE_DIR/state")"
  if alive "$pid"; then
    astctl 'core stop now' >/dev/null
    wait_gone "$pid" 5 || kill -9 "$pid" 2>/dev/null
  fi
  rm -rf "$STATE_DIR"
  pkill_stale
}

# An Asterisk of this chroot left by a run whose state is gone.
pkill_stale() {
  local p root
  for p in /proc/[0-9]*; do
    root="$(readlink "$p/root" 2>/dev/null)" || continue
    [ "$root" = "$CHROOT" ] || continue
    [ "$(cat "$p/comm" 2>/dev/null)" = asterisk ] || continue
    kill -9 "${p#/proc/}" 2>/dev/null
  done
}

# Starts Asterisk on the configuration in place; LAUNCHED is its pid and
# BOOTED is set once it says it is fully booted.
launch() {
  local log="$CHROOT/var/log/asterisk/nuo-console.log"
  : >"$CHROOT/var/log/asterisk/messages.log"
  setsid chroot "$CHROOT" /usr/sbin/asterisk -C "$ASTERISK_CONF" -f -U asterisk -G asterisk \
    </dev/null >"$log" 2>&1 &
  LAUNCHED=$!
  BOOTED=""
  wait_for_child "$LAUNCHED" 10 booted && BOOTED=1
}

booted() { astctl 'core waitfullybooted' | grep -q 'fully booted'; }

start_pbx() {
  local attempt sip_port ami_port tls_port pinned_port secret pid log="$CHROOT/var/log/asterisk/nuo-console.log"
  for attempt in 1 2 3; do
    sip_port="$(free_port udp)" && ami_port="$(free_port tcp)" &&
      tls_port="$(free_port tcp "$ami_port")" && pinned_port="$(free_port tcp "$ami_port" "$tls_port")" ||
      { say "no free port"; return 1; }
    secret="ami$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
    write_config "$sip_port" "$ami_port" "$secret" "$tls_port" "$pinned_port" || return 1
    launch
    pid=$LAUNCHED
    if [ -n "$BOOTED" ] && port_bound tcp "$ami_port" && port_bound udp "$sip_port" &&
      port_listening tcp "$tls_port" && port_listening tcp "$pinned_port"; then
      mkdir -p "$STATE_DIR"
      cat >"$STATE_DIR/state" <<STATE
state=up
pid=$pid
sip_host=127.0.0.1
sip_port=$sip_port
ami_host=127.0.0.1
ami_port=$ami_port
ami_user=$AMI_USER
ami_secret=$secret
accounts=${ACCOUNTS// /,}
tls_port=$tls_port
tls_pinned_port=$pinned_port
tls_ca=$CHROOT$KEYS_DIR/ca.pem
tls_other_ca=$CHROOT$KEYS_DIR/other-ca.pem
tls_pinned_fingerprint=$(openssl x509 -in "$CHROOT$KEYS_DIR/pinned.pem" -noout -fingerprint -sha256 | sed 's/^.*=//')
tls_accounts=${TLS_ACCOUNTS// /,}
account_password_prefix=pw
chroot=$CHROOT
log=$CHROOT/var/log/asterisk/messages.log
STATE
      chmod 0600 "$STATE_DIR/state"
      return 0
    fi
    say "Asterisk did not come up (attempt $attempt); last lines of its log:"
    tail -n 5 "$log" "$CHROOT/var/log/asterisk/messages.log" >&2
    alive "$pid" && { astctl 'core stop now' >/dev/null; sleep 0.3; kill -9 "$pid" 2>/dev/null; }
    wait "$pid" 2>/dev/null
  done
  return 1
}

case "${1:-}" in
  up)
    need_root
    make_chroot
    stop_pbx
    start_pbx || exit 1
    cat "$STATE_DIR/state"
    ;;
  restart)
    need_root
    [ -f "$STATE_DIR/state" ] || { say "not up"; exit 1; }
    old="$(sed -n 's/^pid=//p' "$STATE_DIR/state")"
    astctl 'core stop now' >/dev/null
    wait_gone "$old" 5 || kill -9 "$old" 2>/dev/null
    launch
    [ -n "$BOOTED" ] || { say "Asterisk did not come back"; exit 1; }
    sed -i "s/^pid=.*/pid=$LAUNCHED/" "$STATE_DIR/state"
    cat "$STATE_DIR/state"
    ;;
  down)
    need_root
    stop_pbx
    ;;
  status)
    if [ -f "$STATE_DIR/state" ] && alive "$(sed -n 's/^pid=//p' "$STATE_DIR/state")"; then
      cat "$STATE_DIR/state"
    else
      echo "state=down"
      exit 1
    fi
    ;;
  *)
    echo "usage: $0 up|down|status" >&2
    exit 1
    ;;
esac
