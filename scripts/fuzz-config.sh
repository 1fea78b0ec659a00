#!/usr/bin/env bash
# Builds the configuration fuzz target (INI reader/writer and the decipher
# path) with clang, libFuzzer, AddressSanitizer and UBSan in a build folder
# of its own, then runs it.
# Usage: scripts/fuzz-config.sh [SECONDS] [extra libFuzzer options...]
#   SECONDS defaults to 180. Environment: FUZZ_BUILD_DIR (default build-fuzz).
# Crashes are written to $FUZZ_BUILD_DIR/fuzz-artifacts/; the working corpus
# grows in $FUZZ_BUILD_DIR/fuzz-corpus/ (seeded from tests/config/fuzz-corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-180}
shift || true
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}

command -v clang++ >/dev/null || { echo "fuzz-config.sh: clang is missing (run scripts/deps.sh)" >&2; exit 1; }

SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$SAN" >/dev/null
cmake --build "$BUILD_DIR" --target fuzz_config -j 2

mkdir -p "$BUILD_DIR/fuzz-corpus" "$BUILD_DIR/fuzz-artifacts"
cp -n tests/config/fuzz-corpus/* "$BUILD_DIR/fuzz-corpus/" 2>/dev/null || true
exec "$BUILD_DIR/bin/fuzz_config" \
  -max_total_time="$SECONDS_TO_RUN" \
  -dict=tests/config/fuzz_config.dict \
  -artifact_prefix="$BUILD_DIR/fuzz-artifacts/" \
  -print_final_stats=1 \
  "$@" "$BUILD_DIR/fuzz-corpus"
