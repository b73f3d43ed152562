#!/usr/bin/env bash
# Builds the fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz, writes the seed corpus made from
# the sample generator, and fuzzes complete runs for SECONDS (default 60).
# New inputs go to build-fuzz/corpus, findings to build-fuzz/artifacts; the
# exit status is not 0 when the fuzzer finds anything.
#   bash scripts/fuzz.sh [SECONDS [WORKERS]]
# WORKERS > 1 fuzzes in that many processes at once (libFuzzer's -fork).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
workers=${2:-1}
jobs=$(nproc 2>/dev/null || echo 2)
cxx=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14)}

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DKORVANE_FUZZ=ON -DBUILD_TESTING=OFF -DKORVANE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target korvane_fuzz korvane_fuzz_seeds >/dev/null
rm -rf build-fuzz/seeds
./build-fuzz/fuzz/korvane_fuzz_seeds build-fuzz/seeds
mkdir -p build-fuzz/corpus build-fuzz/artifacts

# Every input that once broke a rule runs first, as a check of its own.
./build-fuzz/fuzz/korvane_fuzz -runs=0 fuzz/regressions 2>&1 | tail -1

fork=()
[ "$workers" -gt 1 ] && fork=(-fork="$workers")
./build-fuzz/fuzz/korvane_fuzz "${fork[@]}" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 \
    -artifact_prefix="$PWD/build-fuzz/artifacts/" build-fuzz/corpus build-fuzz/seeds
