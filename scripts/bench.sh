#!/usr/bin/env bash
# What a run costs. Builds a release build in build-bench, then measures:
#  1. one complete rewrite of a saved game in memory (Google Benchmark);
#  2. korvane against cp as whole processes: the same 208,000-byte game, the
#     same directory, RUNS runs of each (default 2000) in interleaved rounds;
#  3. the peak memory of each process (GNU time), and korvane's own heap and
#     stack peaks (valgrind massif), when those tools are there.
#   bash scripts/bench.sh            RUNS=5000 bash scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-2000}
rounds=10
per_round=$(((runs + rounds - 1) / rounds))
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON >/dev/null
cmake --build build-bench -j"$jobs" --target korvane korvane-sample korvane_bench >/dev/null
korvane=$PWD/build-bench/korvane

echo "== 1. One rewrite in memory"
./build-bench/bench/korvane_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5 2>&1 | grep -v '^\*\*\*WARNING'

dir=build-bench/compare
rm -rf "$dir"
./build-bench/korvane-sample "$dir" 1 >/dev/null
cd "$dir"

now_ns() { date +%s%N; }
total_korvane=0 total_cp=0 ratios=()
for ((r = 1; r <= rounds; r++)); do
    start=$(now_ns)
    for ((i = 0; i < per_round; i++)); do "$korvane" </dev/null >/dev/null 2>&1; done
    k=$(($(now_ns) - start))
    start=$(now_ns)
    for ((i = 0; i < per_round; i++)); do cp save5.gam copy.gam; done
    c=$(($(now_ns) - start))
    total_korvane=$((total_korvane + k))
    total_cp=$((total_cp + c))
    ratios+=("$(awk -v k="$k" -v c="$c" 'BEGIN { printf "%.2f", k / c }')")
done
cmp -s save5.gam copy.gam || { echo "cp made no copy" >&2; exit 1; }
[ "$(stat -c %s save6.gam)" -eq 208000 ] || { echo "korvane wrote no game" >&2; exit 1; }
n=$((per_round * rounds))
echo
echo "== 2. Whole processes, $n runs each in $rounds interleaved rounds (same file, same directory)"
awk -v k="$total_korvane" -v c="$total_cp" -v n="$n" 'BEGIN {
    printf "korvane: %8.0f us per run\n", k / n / 1000
    printf "cp:      %8.0f us per run\n", c / n / 1000
    printf "ratio korvane / cp: %.2f\n", k / c }'
echo "ratio per round, sorted: $(printf '%s\n' "${ratios[@]}" | sort -n | tr '\n' ' ')"

echo
echo "== 3. Peak memory"
if [ -x /usr/bin/time ]; then
    peak() {  # the largest maximum resident set size of five runs, in KiB
        local most=0 m
        for _ in 1 2 3 4 5; do
            /usr/bin/time -o peak.txt -f '%M' "$@" </dev/null >/dev/null 2>&1
            m=$(tail -1 peak.txt)
            [ "$m" -gt "$most" ] && most=$m
        done
        echo "$most"
    }
    echo "peak resident set size, korvane: $(peak "$korvane") KiB"
    echo "peak resident set size, cp:      $(peak cp save5.gam copy.gam) KiB"
else
    echo "(GNU time is not installed: apt-get install time)"
fi
if command -v valgrind >/dev/null; then
    valgrind --tool=massif --stacks=yes --massif-out-file=massif.out "$korvane" </dev/null >/dev/null 2>&1
    awk -F= '/^mem_heap_B/ { if ($2 > heap) heap = $2 } /^mem_stacks_B/ { if ($2 > stack) stack = $2 }
             END { printf "korvane heap peak (massif): %d bytes; stack peak: %d bytes\n", heap, stack }' massif.out
else
    echo "(valgrind is not installed: no heap and stack peaks)"
fi
