#!/usr/bin/env bash
# Builds the .deb (scripts/package.sh), installs it with apt-get into a fresh
# Debian 12 chroot, checks the tools answer --help, starts the console as a
# plain user with a provisioned configuration (offscreen) and finds its log in
# the user's folder, then removes the package with dpkg -r.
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
cleanup() {
  local i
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
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$DEB")" >>"$ROOT/apt.log" 2>&1 ||
  fail "apt-get install failed: $(tail -n 20 "$ROOT/apt.log")"

for tool in nuoconsole-config nuo-ctimanager nuo-sipua nuoconsole-cti-replay; do
  out=$(in_root "$tool" --help 2>&1) || fail "$tool --help failed: $out"
  grep -q "Usage" <<<"$out" || fail "$tool --help shows no usage: $out"
done
[ -f "$ROOT/usr/share/nuoconsole/Lib/SkinNuo.asz" ] || fail "no skin in /usr/share/nuoconsole/Lib"
for name in Config_CTI.ini Config_Queues.ini Config_Peers.ini Config_Parkinglot.ini; do
  [ -f "$ROOT/etc/nuoconsole/$name" ] || fail "no /etc/nuoconsole/$name"
done
[ -f "$ROOT/usr/share/applications/nuoconsole.desktop" ] || fail "no menu entry"

# A plain user provisions the console and starts it.
in_root useradd -m ana
as_user() {
  local who=$1
  shift
  chroot --userspec="$who:$who" "$ROOT" env -i PATH=/usr/bin:/bin HOME="/home/$who" \
    QT_QPA_PLATFORM=offscreen NUOCONSOLE_MESSAGE_ECHO=1 NUOCONSOLE_NONINTERACTIVE=1 "$@"
}
as_ana() { as_user ana "$@"; }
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

as_ana nuoconsole >"$ROOT/console.out" 2>&1 &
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

# A new operator without settings of her own: they are made from the
# administrator's files in /etc/nuoconsole (lists empty as shipped, so the
# console names the missing queues and extensions and ends by itself).
in_root useradd -m bea
BEA_DIR="$ROOT/home/bea/.local/share/Velmora/NuoConsole"
as_user bea timeout 60 nuoconsole >"$ROOT/bea.out" 2>&1 || true
for name in Config_Queues.ini Config_Peers.ini Config_Parkinglot.ini; do
  cmp -s "$ROOT/etc/nuoconsole/$name" "$BEA_DIR/Lib/$name" ||
    fail "a new user's $name is not the administrator's; the console said: $(tail -n 5 "$ROOT/bea.out")"
done
[ -f "$BEA_DIR/Lib/Config_Main.ht" ] || fail "no Config_Main.ht was made for a new user"
grep -q "^MSG error .*0022 - " "$ROOT/bea.out" ||
  fail "a new user with empty lists was not told (0022): $(tail -n 5 "$ROOT/bea.out")"
grep -qF "Settings of a new user created in /home/bea/" "$BEA_DIR"/Log/APP_*.log ||
  fail "the APP log of a new user does not say which files were made"

in_root dpkg -r nuoconsole >"$ROOT/dpkg.log" 2>&1 || fail "dpkg -r failed: $(cat "$ROOT/dpkg.log")"
for f in usr/bin/nuoconsole usr/bin/nuoconsole-config usr/share/nuoconsole \
         usr/share/applications/nuoconsole.desktop; do
  [ ! -e "$ROOT/$f" ] || fail "/$f is still there after dpkg -r"
done
echo "PASS: the package installs on Debian 12, runs as a user and is removed"
