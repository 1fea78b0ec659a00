#!/usr/bin/env bash
# Configures and builds everything into build/ (programs in build/bin);
# BUILD_DIR names another folder. A folder configured before keeps its
# generator and settings. Usage: scripts/build.sh [TARGET...] (default all).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
BUILD_DIR=${BUILD_DIR:-build}
configure_build "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$BUILD_DIR" -j "$(nproc)" ${1:+--target "$@"}
