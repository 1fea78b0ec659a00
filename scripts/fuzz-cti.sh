#!/usr/bin/env bash
# Fuzzes the CTI event stream code with libFuzzer (clang, ASan + UBSan).
# Usage: scripts/fuzz-cti.sh [SECONDS]   (default 300)
#   FUZZ_TARGET=handshake fuzzes the handshake instead (prompts cut by TCP),
#   with its corpus in cti-handshake-corpus/.
# Builds in a folder of its own, FUZZ_CTI_BUILD_DIR (default build-fuzz-cti),
# and keeps the growing corpus in its cti-corpus/ (seeded from
# tests/cti/fuzz/corpus); a failing input is written to its cti-crash-* and
# the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
SECONDS_TO_RUN=${1:-300}
FUZZ_DIR=${FUZZ_CTI_BUILD_DIR:-build-fuzz-cti}
refuse_main_build "$FUZZ_DIR" FUZZ_CTI_BUILD_DIR
bash scripts/deps.sh
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -g -O1"
configure_build "$FUZZ_DIR" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DNUO_FUZZ=ON
if [ "${FUZZ_TARGET:-stream}" = handshake ]; then
  TARGET=fuzz_cti_handshake SEEDS=tests/cti/fuzz/handshake-corpus CORPUS="$FUZZ_DIR/cti-handshake-corpus"
else
  TARGET=fuzz_cti_stream SEEDS=tests/cti/fuzz/corpus CORPUS="$FUZZ_DIR/cti-corpus"
fi
cmake --build "$FUZZ_DIR" --target "$TARGET" -j "$(nproc)"
seed_corpus "$SEEDS" "$CORPUS"
export ASAN_OPTIONS=detect_leaks=0
exec "$FUZZ_DIR/bin/$TARGET" "$CORPUS" \
  -max_total_time="$SECONDS_TO_RUN" -max_len=8192 -print_final_stats=1 \
  -artifact_prefix="$FUZZ_DIR/cti-crash-"
