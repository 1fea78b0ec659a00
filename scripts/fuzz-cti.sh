#!/usr/bin/env bash
# Fuzzes the CTI event stream code with libFuzzer (clang, ASan + UBSan).
# Usage: scripts/fuzz-cti.sh [seconds]   (default 300)
# Builds into build-fuzz/ and keeps the growing corpus in build-fuzz/cti-corpus
# (seeded from tests/cti/fuzz/corpus); a failing input is written to
# build-fuzz/cti-crash-* and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-300}
BUILD_DIR=${BUILD_DIR:-build-fuzz}
bash scripts/deps.sh
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -g -O1"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DNUO_FUZZ=ON >/dev/null
cmake --build "$BUILD_DIR" --target fuzz_cti_stream -j "$(nproc)"
mkdir -p "$BUILD_DIR/cti-corpus"
cp -n tests/cti/fuzz/corpus/* "$BUILD_DIR/cti-corpus/" 2>/dev/null || true
export ASAN_OPTIONS=detect_leaks=0
exec "$BUILD_DIR/bin/fuzz_cti_stream" "$BUILD_DIR/cti-corpus" \
  -max_total_time="$SECONDS_TO_RUN" -max_len=8192 -print_final_stats=1 \
  -artifact_prefix="$BUILD_DIR/cti-crash-"
