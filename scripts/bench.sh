#!/usr/bin/env bash
# What a run costs, as the player's machine sees it. Builds the shipped
# Release korvane in build-bench (and, for comparison, one linked against the
# shared C and C++ libraries in build-bench-shared) and bench/floor.c, a
# static program that does only the file work of Korvane's promises (read the
# game, write it beside, sync the data, rename, sync the directory), then:
#  0. records the environment (the locale moves cp's instruction count);
#  1. one complete rewrite in memory (Google Benchmark);
#  2. whole-process instructions (callgrind) of korvane with no letters and
#     with `l`, against `cp save5.gam x`, `dd ... conv=fsync` and the floor,
#     and how korvane's instructions split;
#  3. wall time: PAIRS rounds (default 40), each running every program BATCH
#     times (default 20) in a rotating order; the median of the per-round
#     ratios, and how the time splits;
#  4. peak resident set size, the median of 11 runs each;
#  5. the programs' sizes.
# Every program runs in the same directory on the same 208,000-byte game.
#   bash scripts/bench.sh            PAIRS=60 BATCH=40 bash scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${PAIRS:-40}
batch=${BATCH:-20}
jobs=$(nproc 2>/dev/null || echo 2)
for tool in valgrind callgrind_annotate /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "bench.sh needs $tool (apt-get install valgrind time)" >&2; exit 1; }
done

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j"$jobs" --target korvane korvane-sample korvane_bench >/dev/null
cmake -S . -B build-bench-shared -DCMAKE_BUILD_TYPE=Release -DKORVANE_STATIC=OFF -DKORVANE_BENCH=OFF \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench-shared -j"$jobs" --target korvane >/dev/null
cc=$(command -v cc || command -v gcc)
"$cc" -O2 -static -o build-bench/floor bench/floor.c
korvane=$PWD/build-bench/korvane shared=$PWD/build-bench-shared/korvane floor=$PWD/build-bench/floor

dir=build-bench/compare
rm -rf "$dir"
./build-bench/korvane-sample "$dir" 1 >/dev/null
cd "$dir"

echo "== 0. Environment"
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'); kernel $(uname -r); $(nproc) processors:" \
    "$(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
echo "directory: $(df -T . | awk 'NR == 2 { print $2 }') file system; LANG=${LANG:-unset} LC_ALL=${LC_ALL:-unset}"
echo "compiler: $(c++ --version | head -1); $(valgrind --version); cp: $(cp --version | head -1)"

echo
echo "== 1. One rewrite in memory"
../bench/korvane_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5 2>&1 | grep -E '_mean|_median' | grep -v '^\*\*\*WARNING' || true

echo
echo "== 2. Instructions, whole process (callgrind)"
# instructions [callgrind options --] PROGRAM ARGS...: the instructions the process executed.
instructions() {
    local options=()
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    valgrind --tool=callgrind --callgrind-out-file=callgrind.out "${options[@]}" "$@" </dev/null >/dev/null 2>&1
    sed -n 's/^summary: //p; s/^totals: //p' callgrind.out | head -1
}
declare -A ir
ir[korvane]=$(instructions -- "$korvane")
ir[korvane_l]=$(instructions -- "$korvane" l)
ir[shared_l]=$(instructions -- "$shared" l)
ir[cp]=$(instructions -- cp save5.gam copy.gam)
ir[cp_c]=$(LC_ALL=C instructions -- cp save5.gam copy.gam)
ir[dd]=$(instructions -- dd if=save5.gam of=dd.gam bs=256k conv=fsync status=none)
ir[floor]=$(instructions -- "$floor")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() { printf '%-44s %10d   %5s x cp   %5s x cp (LC_ALL=C)\n' "$1" "$2" "$(ratio "$2" "${ir[cp]}")" \
    "$(ratio "$2" "${ir[cp_c]}")"; }
row "korvane (static, no letters)" "${ir[korvane]}"
row "korvane l (static)" "${ir[korvane_l]}"
row "korvane l (shared C and C++ libraries)" "${ir[shared_l]}"
row "cp save5.gam copy.gam (LANG=${LANG:-unset})" "${ir[cp]}"
row "cp save5.gam copy.gam (LC_ALL=C)" "${ir[cp_c]}"
row "dd if=save5.gam of=dd.gam bs=256k conv=fsync" "${ir[dd]}"
row "floor (bench/floor.c, static)" "${ir[floor]}"
# Where korvane l's instructions go, from the inclusive costs of one profile:
# the disk's public calls never call one another, so their sum is the file
# layer; what the catalogue's loading spends in them is counted there only.
# inclusive PROFILE REGEX: the summed inclusive instructions of the functions matching REGEX.
inclusive() {
    callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
        awk -v re="$2" '$0 ~ re { gsub(",", "", $1); n += $1 } END { print n + 0 }'
}
disk_calls='PosixDisk::(open_read|create_new|status|status_of|read|write|flush|sync|copy_owner|copy_mode|close|rename|rename_new|sync_directory|remove)\\('
valgrind --tool=callgrind --callgrind-out-file=whole.out "$korvane" l </dev/null >/dev/null 2>&1
valgrind --tool=callgrind --callgrind-out-file=loading.out '--toggle-collect=korvane::load_species*' "$korvane" l \
    </dev/null >/dev/null 2>&1
awk -v total="${ir[korvane_l]}" -v main="$(inclusive whole.out '[?]:main ')" \
    -v disk="$(inclusive whole.out "$disk_calls")" -v loading="$(inclusive loading.out 'load_species')" \
    -v loading_disk="$(inclusive loading.out "$disk_calls")" 'BEGIN {
    split_row("process start and exit (outside main)", total - main)
    split_row("file layer (every call of the disk)", disk)
    split_row("loading the catalogue (less its file calls)", loading - loading_disk)
    split_row("rewrite: settings, passes, streaming, console", main - disk - (loading - loading_disk))
}
function split_row(what, n) { printf "  korvane l: %-48s %8d  %5.1f%%\n", what, n, 100 * n / total }'

echo
echo "== 3. Wall time: $pairs rounds of $batch runs of each program, in rotating order"
programs=(korvane korvane_l cp dd floor start)
run_one() {
    case $1 in
        korvane) "$korvane" </dev/null >/dev/null 2>&1 ;;
        korvane_l) "$korvane" l </dev/null >/dev/null 2>&1 ;;
        cp) cp save5.gam copy.gam ;;
        dd) dd if=save5.gam of=dd.gam bs=256k conv=fsync status=none ;;
        floor) "$floor" ;;
        start) "$korvane" --version >/dev/null ;;  # a process start and exit, no file
    esac
}
declare -A times
for ((round = 0; round < pairs; round++)); do
    for ((k = 0; k < ${#programs[@]}; k++)); do
        p=${programs[(k + round) % ${#programs[@]}]}
        start=$EPOCHREALTIME
        for ((i = 0; i < batch; i++)); do run_one "$p"; done
        times[$p]+="$(awk -v a="$start" -v b="$EPOCHREALTIME" -v n="$batch" 'BEGIN { printf "%.1f", (b - a) * 1e6 / n }') "
    done
done
cmp -s save5.gam copy.gam && cmp -s save5.gam dd.gam && cmp -s save5.gam floor.gam || { echo "a copy failed" >&2; exit 1; }
[ "$(stat -c %s save6.gam)" -eq 208000 ] || { echo "korvane wrote no game" >&2; exit 1; }
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# ratios A B: the per-round ratios of A's time to B's.
ratios() { paste -d' ' <(tr ' ' '\n' <<<"${times[$1]}" | sed '/^$/d') <(tr ' ' '\n' <<<"${times[$2]}" | sed '/^$/d') |
    awk '{ printf "%.4f ", $1 / $2 }'; }
for p in "${programs[@]}"; do printf '  %-10s median %8.1f us per run\n' "$p" "$(median <<<"${times[$p]}")"; done
for a in korvane korvane_l; do
    for b in cp dd floor; do
        printf '  %-10s / %-6s median of %d per-round ratios: %.3f\n' "$a" "$b" "$pairs" "$(ratios "$a" "$b" | median)"
    done
done
awk -v start="$(median <<<"${times[start]}")" -v floor="$(median <<<"${times[floor]}")" \
    -v k="$(median <<<"${times[korvane_l]}")" 'BEGIN {
    printf "  korvane l split: process start and exit %.0f us (korvane --version), file work with its syncs %.0f us\n", start, floor - start
    printf "  (the floor less a start), korvane'"'"'s own work: loading, rewrite, its other calls %.0f us (korvane l less the floor)\n", k - floor }'

echo
echo "== 4. Peak resident set size, median of 11 runs (GNU time)"
peak() {
    for _ in $(seq 11); do
        /usr/bin/time -o peak.txt -f '%M' "$@" </dev/null >/dev/null 2>&1
        tail -1 peak.txt
    done | sort -n | sed -n 6p
}
declare -A rss
rss[korvane]=$(peak "$korvane")
rss[korvane_l]=$(peak "$korvane" l)
rss[shared_l]=$(peak "$shared" l)
rss[cp]=$(peak cp save5.gam copy.gam)
rss[dd]=$(peak dd if=save5.gam of=dd.gam bs=256k conv=fsync status=none)
rss[floor]=$(peak "$floor")
for p in korvane korvane_l shared_l cp dd floor; do
    printf '  %-10s %6d KiB   %5s x cp\n' "$p" "${rss[$p]}" "$(ratio "${rss[$p]}" "${rss[cp]}")"
done

# The heap, seen by massif in the shared build (a static program's malloc is
# out of valgrind's reach): the C++ runtime's emergency exception pool,
# reserved before main, and the disk's transfer buffers. GCC 13's libstdc++
# reads GLIBCXX_TUNABLES=glibcxx.eh_pool.obj_count to shrink the pool; an
# older one ignores it, which the second figure shows.
heap_peak() {
    valgrind --tool=massif --massif-out-file=massif.out "$@" </dev/null >/dev/null 2>&1
    awk -F= '/^mem_heap_B/ { if ($2 > most) most = $2 } END { print most + 0 }' massif.out
}
echo "  heap peak, korvane l (shared build): $(heap_peak "$shared" l) bytes; with" \
    "GLIBCXX_TUNABLES=glibcxx.eh_pool.obj_count=0: $(GLIBCXX_TUNABLES=glibcxx.eh_pool.obj_count=0 heap_peak "$shared" l) bytes"
echo "  of which the C++ runtime reserves before main (the emergency pool):" \
    "$(ms_print massif.out | grep -m1 'call_init' | grep -o '[0-9,]*B' | head -1)"

echo
echo "== 5. Sizes"
strip -o korvane.stripped "$korvane"
strip -o shared.stripped "$shared"
printf '  korvane, static: %d bytes (%d stripped); with shared libraries: %d bytes (%d stripped), plus libstdc++ %d\n' \
    "$(stat -c %s "$korvane")" "$(stat -c %s korvane.stripped)" "$(stat -c %s "$shared")" \
    "$(stat -c %s shared.stripped)" "$(stat -L -c %s "$(c++ -print-file-name=libstdc++.so.6)")"
printf '  floor, static: %d bytes\n' "$(stat -c %s "$floor")"
