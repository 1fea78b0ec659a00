#!/usr/bin/env bash
# Builds the Debian package of the console: build/nuoconsole_<version>_amd64.deb
# (BUILD_DIR names another build folder). Installs what is missing first.
# Install it with: sudo apt-get install ./build/nuoconsole_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${NUO_SKIP_DEPS:-}" = 1 ] || bash scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh nuoconsole nuoconsole-config nuo-ctimanager nuo-sipua nuoconsole-cti-replay \
  nuo_data_files nuo_package_files nuo_package_docs
BUILD=$(realpath "$BUILD_DIR")
(cd "$BUILD" && cpack -G DEB -B "$BUILD/package" >"$BUILD/package/cpack.log" 2>&1) || {
  echo "package.sh: cpack failed; the end of $BUILD/package/cpack.log:" >&2
  tail -n 30 "$BUILD/package/cpack.log" >&2
  exit 1
}
deb=$(ls -t "$BUILD"/package/nuoconsole_*_amd64.deb | head -n 1)
mv -f "$deb" "$BUILD/"
echo "$BUILD/$(basename "$deb")"
