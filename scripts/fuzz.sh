#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and fuzzes it for SECONDS
# (default 60), after running every input of its regressions folder once.
#   bash scripts/fuzz.sh [SECONDS [WORKERS [TARGET]]]
# TARGET "run" (the default): complete runs of korvane in memory, from the
# seed corpus the sample generator writes. TARGET "tools": korvane-tools'
# catalogue JSON, show, diff and map, from fuzz/tools_seeds and the bundled
# catalogue. New inputs go to build-fuzz/corpus[-tools], findings to
# build-fuzz/artifacts[-tools]; the exit status is not 0 when the fuzzer
# finds anything. WORKERS > 1 fuzzes in that many processes at once
# (libFuzzer's -fork).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
workers=${2:-1}
target=${3:-run}
jobs=$(nproc 2>/dev/null || echo 2)
# FUZZ_CXX: another clang than the preset's clang++-14.
compiler=()
[ -z "${FUZZ_CXX:-}" ] || compiler=(-DCMAKE_CXX_COMPILER="$FUZZ_CXX")

cmake --preset fuzzing "${compiler[@]}" >/dev/null
case $target in
run)
    cmake --build build-fuzz -j"$jobs" --target korvane_fuzz korvane_fuzz_seeds >/dev/null
    rm -rf build-fuzz/seeds
    ./build-fuzz/fuzz/korvane_fuzz_seeds build-fuzz/seeds
    fuzzer=./build-fuzz/fuzz/korvane_fuzz
    seeds=build-fuzz/seeds
    regressions=fuzz/regressions
    suffix=
    max_len=512
    ;;
tools)
    cmake --build build-fuzz -j"$jobs" --target korvane_tools_fuzz >/dev/null
    rm -rf build-fuzz/seeds-tools
    mkdir -p build-fuzz/seeds-tools
    cp fuzz/tools_seeds/* build-fuzz/seeds-tools/
    # Byte 0 chooses the catalogue JSON; the bundled catalogue follows it.
    { printf '\0'; cat tools/catalogue/species.json; } >build-fuzz/seeds-tools/bundled-catalogue
    fuzzer=./build-fuzz/fuzz/korvane_tools_fuzz
    seeds=build-fuzz/seeds-tools
    regressions=fuzz/tools_regressions
    suffix=-tools
    max_len=65536
    # Whole games of JSON are many small allocations: their stacks are not recorded.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
    ;;
*)
    echo "fuzz.sh: unknown target '$target' (run or tools)" >&2
    exit 2
    ;;
esac
mkdir -p "build-fuzz/corpus$suffix" "build-fuzz/artifacts$suffix"

# Every input that once broke a rule runs first, as a check of its own.
"$fuzzer" -runs=0 "$regressions" 2>&1 | tail -1

fork=()
[ "$workers" -gt 1 ] && fork=(-fork="$workers")
# The whole log is kept; shown are the figures, or on a finding its end.
log=build-fuzz/fuzz$suffix.log
status=0
"$fuzzer" "${fork[@]}" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$PWD/build-fuzz/artifacts$suffix/" "build-fuzz/corpus$suffix" "$seeds" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz ($target): a finding; the whole log is $log" >&2
    exit "$status"
fi
grep -E '^stat::|DONE|^#[0-9]+: cov|INFO: exiting' "$log" | tail -n 8
