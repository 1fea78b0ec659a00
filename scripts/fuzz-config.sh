#!/usr/bin/env bash
# Builds the configuration fuzz target (INI reader/writer and the decipher
# path) with clang, libFuzzer, AddressSanitizer and UBSan in a build folder
# of its own, then runs it.
# Usage: scripts/fuzz-config.sh [SECONDS] [extra libFuzzer options...]
#   SECONDS defaults to 180. Environment: FUZZ_CONFIG_BUILD_DIR (default
#   build-fuzz-config).
# Crashes are written to its fuzz-artifacts/ and the script exits non-zero;
# the working corpus grows in its fuzz-corpus/ (seeded from
# tests/config/fuzz-corpus and three generated files of about 1 MB; inputs
# up to 1.2 MB, 60 s each).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
SECONDS_TO_RUN=${1:-180}
shift || true
FUZZ_DIR=${FUZZ_CONFIG_BUILD_DIR:-build-fuzz-config}
refuse_main_build "$FUZZ_DIR" FUZZ_CONFIG_BUILD_DIR
bash scripts/deps.sh

SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
configure_build "$FUZZ_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$SAN"
cmake --build "$FUZZ_DIR" --target fuzz_config -j "$(nproc)"

mkdir -p "$FUZZ_DIR/fuzz-artifacts"
seed_corpus tests/config/fuzz-corpus "$FUZZ_DIR/fuzz-corpus"
# Large seeds, so that paths that grow faster than the file show up.
yes abcdefghij | head -c 1100000 >"$FUZZ_DIR/fuzz-corpus/large-lines-without-equals"
yes '[abcdefghi' | head -c 1100000 >"$FUZZ_DIR/fuzz-corpus/large-open-sections"
{ echo '[PEER]'; seq 20001 60000 | sed 's/.*/NOME_PEER_&=Ramal &/'; } >"$FUZZ_DIR/fuzz-corpus/large-peers"
exec "$FUZZ_DIR/bin/fuzz_config" \
  -max_total_time="$SECONDS_TO_RUN" \
  -dict=tests/config/fuzz_config.dict \
  -artifact_prefix="$FUZZ_DIR/fuzz-artifacts/" \
  -print_final_stats=1 \
  -max_len=1200000 -timeout=60 \
  "$@" "$FUZZ_DIR/fuzz-corpus"
