#!/usr/bin/env bash
# Builds the .deb (scripts/package.sh) and checks it with lintian (no error,
# no warning but the accepted ones below), installs it with apt-get into a
# fresh Debian 12 chroot beside a desktop's link tools, and there checks: the
# programs answer --help; tel: links go to the console's entry; the manual
# pages render; systemd accepts the CTI manager's unit; a plain user's
# provisioned console logs in the user's folder and keeps the SIP password
# from other users; a new user with the shipped defaults gets one message
# (0029) and an open console, and the PBX panels once the administrator has
# set the CTI manager up; then dpkg -r removes it. The consoles run
# offscreen with a private PulseAudio of null sinks inside the chroot.
# The base chroot is made once with mmdebstrap and kept as a tarball
# (NUO_DEB12_TAR, default /var/cache/nuoconsole/debian12.tar), with the
# downloaded packages beside it; NUO_PBX_MIRROR names the mirror.
# Exit 77 (skipped) without root or without a mirror.
# Usage: test_package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=$(realpath "$1")
TAR=${NUO_DEB12_TAR:-/var/cache/nuoconsole/debian12.tar}
APT_CACHE="$(dirname "$TAR")/debian12-apt"
MIRROR=${NUO_PBX_MIRROR:-http://deb.debian.org/debian}

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "root is needed to install a package into a chroot"

DEB=$(NUO_SKIP_DEPS=1 BUILD_DIR=$BUILD bash scripts/package.sh | tail -n 1)
[ -f "$DEB" ] || fail "scripts/package.sh made no package"
case "$(basename "$DEB")" in nuoconsole_*_amd64.deb) ;; *) fail "unexpected name $DEB" ;; esac
echo "package: $DEB"
dpkg-deb -f "$DEB" Depends | grep -q "libqt5widgets5" || fail "Depends lacks the Qt libraries: $(dpkg-deb -f "$DEB" Depends)"
[ "$(dpkg-deb -f "$DEB" Version)" = 1.0-1 ] || fail "version $(dpkg-deb -f "$DEB" Version), not 1.0-1"

# Warnings a Debian maintainer accepts for this package, with the reason.
LINTIAN_ACCEPTED=(
  # A company's package, not for Debian's archive: no ITP bug to close.
  initial-upload-closes-no-bugs
)
if command -v lintian >/dev/null 2>&1; then
  lint=$(lintian --no-tag-display-limit --suppress-tags "$(IFS=,; echo "${LINTIAN_ACCEPTED[*]}")" "$DEB" 2>&1) || true
  echo "$lint" | sed 's/^/lintian: /'
  if grep -q "^[EW]: " <<<"$lint"; then fail "lintian: $(grep "^[EW]: " <<<"$lint" | head -n 20)"; fi
else
  fail "lintian is not installed (scripts/deps.sh installs it)"
fi

if [ ! -f "$TAR" ]; then
  if [ -n "$(find "$TAR.failed" -mmin -15 2>/dev/null)" ]; then
    skip "the Debian 12 chroot could not be made recently (see $TAR.log)"
  fi
  echo "package: making the Debian 12 chroot $TAR (once)"
  mkdir -p "$(dirname "$TAR")"
  if ! mmdebstrap --quiet --variant=apt --format=tar \
      --aptopt='Acquire::Check-Valid-Until "false"' \
      bookworm "$TAR.tmp" "$MIRROR" >"$TAR.log" 2>&1; then
    rm -rf "$TAR.tmp"
    touch "$TAR.failed"
    skip "cannot make the Debian 12 chroot (no mirror? see $TAR.log)"
  fi
  mv "$TAR.tmp" "$TAR"
fi

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/nuo-package-test.XXXXXX")
MOUNTS=()
PULSES=()
cleanup() {
  local i
  for i in "${PULSES[@]}"; do kill "$i" 2>/dev/null || true; done
  for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do umount -l "${MOUNTS[i]}" 2>/dev/null || true; done
  rm -rf "$ROOT"
}
trap cleanup EXIT
tar -C "$ROOT" -xf "$TAR"
mount -t proc proc "$ROOT/proc" && MOUNTS+=("$ROOT/proc")
mkdir -p "$APT_CACHE/partial"
mount --bind "$APT_CACHE" "$ROOT/var/cache/apt/archives" && MOUNTS+=("$ROOT/var/cache/apt/archives")
cp /etc/resolv.conf "$ROOT/etc/resolv.conf" 2>/dev/null || true
cp "$DEB" "$ROOT/tmp/"
in_root() { chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

in_root apt-get -o Acquire::Check-Valid-Until=false update -qq >"$ROOT/apt.log" 2>&1 ||
  skip "apt-get update failed in the chroot (no mirror?): $(tail -n 3 "$ROOT/apt.log")"
# A desktop's link tools (xdg-utils, desktop-file-utils), the manual
# reader and a sound server, as on an operator's machine.
in_root apt-get install -y -qq --no-install-recommends xdg-utils desktop-file-utils man-db systemd \
  pulseaudio pulseaudio-utils >>"$ROOT/apt.log" 2>&1 ||
  fail "apt-get install of the desktop tools failed: $(tail -n 20 "$ROOT/apt.log")"
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$DEB")" >>"$ROOT/apt.log" 2>&1 ||
  fail "apt-get install failed: $(tail -n 20 "$ROOT/apt.log")"

for tool in nuoconsole nuoconsole-config nuo-ctimanager nuo-sipua nuoconsole-cti-replay nuoconsole-dial; do
  out=$(in_root "$tool" --help 2>&1) || fail "$tool --help failed: $out"
  grep -q "Usage" <<<"$out" || fail "$tool --help shows no usage: $out"
  page=$(in_root env MANWIDTH=80 man -P cat "$tool" 2>&1) || fail "man $tool failed: $page"
  grep -q "SYNOPSIS\|DESCRIPTION" <<<"$page" || fail "man $tool shows no page: $(head -n 5 <<<"$page")"
done
in_root env MANWIDTH=80 man -P cat nuoconsole-config | grep -q -- "--user-dir" ||
  fail "man nuoconsole-config does not document --user-dir"
[ -f "$ROOT/usr/share/doc/nuoconsole/copyright" ] || fail "no copyright file"
[ -f "$ROOT/usr/share/doc/nuoconsole/changelog.Debian.gz" ] || fail "no changelog.Debian.gz"

# The CTI manager's unit: installed, accepted by systemd, not enabled.
UNIT=lib/systemd/system/nuo-ctimanager.service
[ -f "$ROOT/$UNIT" ] || fail "no /$UNIT"
out=$(in_root systemd-analyze verify "/$UNIT" 2>&1) || fail "systemd-analyze verify refused the unit: $out"
[ -z "$out" ] || fail "systemd-analyze verify complained: $out"
[ -z "$(find "$ROOT/etc/systemd/system" -name nuo-ctimanager.service 2>/dev/null)" ] ||
  fail "the CTI manager's unit is enabled after install"
[ -f "$ROOT/etc/nuoconsole/ctimanager.conf" ] || fail "no /etc/nuoconsole/ctimanager.conf"
[ -f "$ROOT/usr/share/nuoconsole/Lib/SkinNuo.asz" ] || fail "no skin in /usr/share/nuoconsole/Lib"
for name in Config_CTI.ini Config_Queues.ini Config_Peers.ini Config_Parkinglot.ini; do
  [ -f "$ROOT/etc/nuoconsole/$name" ] || fail "no /etc/nuoconsole/$name"
done
[ -f "$ROOT/usr/share/applications/nuoconsole.desktop" ] || fail "no menu entry"
grep -qx "Exec=nuoconsole" "$ROOT/usr/share/applications/nuoconsole.desktop" || fail "the menu entry does not run nuoconsole"

# A plain user provisions the console and starts it.
in_root useradd -m ana
as_user() {
  local who=$1
  shift
  chroot --userspec="$who:$who" "$ROOT" env -i PATH=/usr/bin:/bin HOME="/home/$who" \
    QT_QPA_PLATFORM=offscreen NUOCONSOLE_MESSAGE_ECHO=1 NUOCONSOLE_NONINTERACTIVE=1 "$@"
}
as_ana() { as_user ana "$@"; }
# tel: and callto: links go to the console's hidden entry.
for scheme in tel callto; do
  handler=$(as_ana xdg-mime query default "x-scheme-handler/$scheme" 2>&1) || true
  [ "$handler" = nuoconsole-dial.desktop ] || fail "xdg-mime names '$handler' for $scheme: links"
done

# A private PulseAudio with null cards for a user of the chroot, as
# scripts/audio-env.sh starts one; sound() runs a command with it.
PULSES=()
start_sound() {
  local who=$1 run=/tmp/pulse-$1
  in_root install -d -o "$who" -g "$who" -m 700 "$run"
  chroot --userspec="$who:$who" "$ROOT" env -i PATH=/usr/bin:/bin HOME="$run" XDG_RUNTIME_DIR="$run" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    -L "module-native-protocol-unix socket=$run/native" \
    -L "module-null-sink sink_name=Headset sink_properties=device.description=Headset_Speaker" \
    -L "module-remap-source master=Headset.monitor source_name=HeadsetMic source_properties=device.description=Headset_Mic" \
    >"$ROOT/pulse-$who.log" 2>&1 &
  PULSES+=($!)
  for _ in $(seq 1 100); do
    [ -S "$ROOT$run/native" ] && return 0
    sleep 0.1
  done
  fail "PulseAudio did not start for $who: $(tail -n 5 "$ROOT/pulse-$who.log")"
}
# The command line of a user's program with that sound server (an array, not
# a function: run in the background, $! is then the program itself).
with_sound() {
  SOUND=(chroot --userspec="$1:$1" "$ROOT" env -i PATH=/usr/bin:/bin HOME="/home/$1"
    QT_QPA_PLATFORM=offscreen NUOCONSOLE_MESSAGE_ECHO=1 NUOCONSOLE_NONINTERACTIVE=1
    PULSE_SERVER="unix:/tmp/pulse-$1/native")
}
# The administrator names the CTI manager; the operator sets the rest.
in_root nuoconsole-config set cti CTIMANAGER SERVERIP 127.0.0.1 >/dev/null ||
  fail "the administrator cannot write /etc/nuoconsole/Config_CTI.ini"
as_ana nuoconsole-config init >/dev/null || fail "nuoconsole-config init failed as a user"
for setting in "queues QUEUE QUEUESLIST 10001" "peers PEER PEERSLIST 20001,20002" \
    "main SIP SIPName 2001" "main SIP SIPAuthLogin 2001" "main SIP SIPDomain 127.0.0.1" \
    "main SIP SIPProxy 127.0.0.1:5060" "main LOG VERBOSE 3"; do
  # shellcheck disable=SC2086 # the words of one setting
  as_ana nuoconsole-config set $setting >/dev/null || fail "nuoconsole-config set $setting failed"
done
USER_DIR="$ROOT/home/ana/.local/share/Velmora/NuoConsole"
[ -f "$USER_DIR/Lib/Config_Main.ht" ] || fail "the user's settings are not in $USER_DIR/Lib"

# The password file is ana's alone, in a folder of hers alone.
as_ana nuoconsole-config set main SIP SIPAuthPassword s3cret >/dev/null || fail "cannot set ana's password"
[ "$(stat -c %a "$USER_DIR/Lib/Config_Main.ht")" = 600 ] ||
  fail "Config_Main.ht has mode $(stat -c %a "$USER_DIR/Lib/Config_Main.ht"), not 600"
[ "$(stat -c %a "$USER_DIR")" = 700 ] || fail "the user's folder has mode $(stat -c %a "$USER_DIR"), not 700"
in_root useradd -m eve
if as_user eve cat /home/ana/.local/share/Velmora/NuoConsole/Lib/Config_Main.ht >/dev/null 2>&1; then
  fail "another user can read ana's Config_Main.ht"
fi

start_sound ana
with_sound ana
"${SOUND[@]}" nuoconsole >"$ROOT/console.out" 2>&1 &
CONSOLE=$!
for _ in $(seq 1 300); do
  ls "$USER_DIR"/Log/*.log >/dev/null 2>&1 && break
  kill -0 "$CONSOLE" 2>/dev/null || break
  sleep 0.1
done
sleep 1
kill -TERM "$CONSOLE" 2>/dev/null || true
wait "$CONSOLE" || true
ls "$USER_DIR"/Log/*.log >/dev/null 2>&1 ||
  fail "the console wrote no log in $USER_DIR/Log; it said: $(tail -n 20 "$ROOT/console.out")"
[ ! -e "$ROOT/usr/share/nuoconsole/Log" ] || fail "the console wrote in /usr/share/nuoconsole"
grep -q "SERVERIP=127.0.0.1" "$ROOT/etc/nuoconsole/Config_CTI.ini" ||
  fail "the CTI setting is not in /etc/nuoconsole/Config_CTI.ini"
echo "package: the console logged in ~/.local/share/Velmora/NuoConsole/Log: $(ls "$USER_DIR/Log")"

# A new operator before the administrator has set the CTI manager up: her
# settings are made from the shipped files in /etc/nuoconsole (empty lists,
# no CTI address): one message names what is missing, in the language of her
# locale, and the console stays open as a phone.
in_root nuoconsole-config set cti CTIMANAGER SERVERIP "" >/dev/null || fail "cannot clear SERVERIP"
in_root useradd -m bea
BEA_DIR="$ROOT/home/bea/.local/share/Velmora/NuoConsole"
start_sound bea
bea_starts() {  # OUT: runs the console offscreen for a few seconds, then closes it
  with_sound bea
  "${SOUND[@]}" LANG=es_ES.UTF-8 nuoconsole >"$ROOT/$1" 2>&1 &
  local console=$! i
  for i in $(seq 1 200); do
    grep -q "^MSG info 0007 " "$ROOT/$1" && break
    kill -0 "$console" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$console" 2>/dev/null ||
    fail "the console of a new user ended ($1): $(tail -n 5 "$ROOT/$1"; ls -la "$ROOT/tmp")"
  kill -TERM "$console" 2>/dev/null || true
  wait "$console" || true
}
bea_starts bea.out
for name in Config_Queues.ini Config_Peers.ini Config_Parkinglot.ini; do
  cmp -s "$ROOT/etc/nuoconsole/$name" "$BEA_DIR/Lib/$name" ||
    fail "a new user's $name is not the administrator's; the console said: $(tail -n 5 "$ROOT/bea.out")"
done
[ "$(stat -c %a "$BEA_DIR/Lib/Config_Main.ht")" = 600 ] || fail "a new user's Config_Main.ht is not 600"
grep -q "^MSG info 0029 - El administrador aún no ha configurado el gestor CTI" "$ROOT/bea.out" ||
  fail "a new user was not told in Spanish that the CTI manager is not set up: $(head -n 5 "$ROOT/bea.out")"
grep -qF "sudo nuoconsole-config set cti CTIMANAGER SERVERIP" "$ROOT/bea.out" ||
  fail "message 0029 does not give the administrator's commands"
if grep -q "^MSG error" "$ROOT/bea.out"; then fail "a new user got an error box: $(grep "^MSG error" "$ROOT/bea.out")"; fi
grep -q "^MSG info 0007 " "$ROOT/bea.out" || fail "a new user was not asked for the SIP account (0007)"
grep -qF "Settings of a new user created in /home/bea/" "$BEA_DIR"/Log/APP_*.log ||
  fail "the APP log of a new user does not say which files were made"

# The administrator sets the CTI manager up (as root: the files in
# /etc/nuoconsole); the next start shows the panels, without message 0029.
in_root nuoconsole-config set cti CTIMANAGER SERVERIP 127.0.0.1 | grep -q "^/etc/nuoconsole/Config_CTI.ini: " ||
  fail "root's nuoconsole-config did not say it wrote /etc/nuoconsole/Config_CTI.ini"
in_root nuoconsole-config set queues QUEUE QUEUESLIST 10001 >/dev/null
in_root nuoconsole-config set peers PEER PEERSLIST 20001,20002 >/dev/null
grep -q "QUEUESLIST=10001" "$ROOT/etc/nuoconsole/Config_Queues.ini" ||
  fail "root's nuoconsole-config did not write /etc/nuoconsole/Config_Queues.ini"
[ ! -e "$ROOT/root/.local/share/Velmora" ] || fail "root's nuoconsole-config wrote root's own folder"
bea_starts bea2.out
grep -q "^MSG info 0029" "$ROOT/bea2.out" && fail "message 0029 again after the administrator set the CTI manager up"
grep -q "QUEUESLIST=10001" "$BEA_DIR/Lib/Config_Queues.ini" || fail "the new user's queue list did not follow the administrator's"
echo "package: a new user: one message (0029), an open console; the panels once the administrator set them up"

in_root dpkg -r nuoconsole >"$ROOT/dpkg.log" 2>&1 || fail "dpkg -r failed: $(cat "$ROOT/dpkg.log")"
for f in usr/bin/nuoconsole usr/bin/nuoconsole-config usr/share/nuoconsole \
         usr/share/applications/nuoconsole.desktop; do
  [ ! -e "$ROOT/$f" ] || fail "/$f is still there after dpkg -r"
done
echo "PASS: the package installs on Debian 12, runs as a user and is removed"
