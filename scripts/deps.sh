#!/usr/bin/env bash
# Installs every Debian package the console, its tools and its tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qtbase5-dev libqt5svg5-dev qttools5-dev-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev libglib2.0-dev
  libsofia-sip-ua-dev libsofia-sip-ua-glib-dev
  libmediastreamer-dev libortp-dev libbctoolbox-dev
  sip-tester pulseaudio pulseaudio-utils
  mmdebstrap lintian help2man
  fonts-open-sans xvfb xauth xdotool imagemagick
  xdg-utils desktop-file-utils
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "deps.sh: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
