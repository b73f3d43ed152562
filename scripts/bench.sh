#!/usr/bin/env bash
# What a run costs, as the player's machine sees it, and the figures of
# docs/performance.md, which this script writes itself (between its two
# marker lines): no figure there is typed by hand. Builds the shipped Release
# korvane and korvane-tools in build-bench (and, for comparison, a korvane
# linked against the shared C and C++ libraries in build-bench-shared) and
# bench/floor.c, a static program that does only the file work of Korvane's
# promises (read the game, write it beside, sync the data, rename, sync the
# directory), then:
#  0. records what the figures depend on: the machine, its load before and
#     after, the environment's size, the file system, the locale, the tools;
#  1. the work in memory (Google Benchmark): one rewrite; all 1,999 rolls of
#     a game, bare, hashed alone, and as the player's table on one thread and
#     on every processor; species pack against a growing number of keys;
#  2. whole-process instructions (callgrind): korvane with no letters and
#     with `l`, cp, dd and the floor, how korvane's instructions split;
#     korvane-tools roll, its error paths, and species pack at two sizes;
#     2b. the instructions on this processor (bench/step_count.c
#     single-steps korvane l, roll, the floor, cp and bench/hash_only.c),
#     set function by function beside callgrind's (bench/step_profile.py);
#  3. wall time: PAIRS rounds (default 40), each running every program BATCH
#     times (default 20) in a rotating order; the median of the per-round
#     ratios, and how the time splits (bench/roll_floor.cpp readies the
#     process, parses roll's command line and makes its two hashes without
#     korvane's run: the floor of roll's whole work beside korvane l); then
#     PAIRS rounds of the whole rolls table against korvane l;
#  4. peak resident set size, the median of 11 runs each;
#  5. the programs' sizes, and the floor of the tools' (bench/tools_floor.cpp);
#  6. the system calls of a run (strace).
# Every program runs in the same directory on the same 208,000-byte game.
#   bash scripts/bench.sh            PAIRS=60 BATCH=40 bash scripts/bench.sh
# DOC=none leaves docs/performance.md as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
pairs=${PAIRS:-40}
batch=${BATCH:-20}
doc=${DOC:-$root/docs/performance.md}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
for tool in valgrind callgrind_annotate /usr/bin/time strace python3 taskset; do
    command -v "$tool" >/dev/null || { echo "bench.sh needs $tool (apt-get install valgrind time strace)" >&2; exit 1; }
done

cmake --preset bench >/dev/null
cmake --build build-bench -j"$jobs" --target korvane korvane-sample korvane-tools korvane_bench \
    korvane_rolls_bench korvane_pack_bench >/dev/null
cmake --preset bench-shared >/dev/null
cmake --build build-bench-shared -j"$jobs" --target korvane >/dev/null
cc=$(command -v cc || command -v gcc)
"$cc" -O2 -static -o build-bench/floor bench/floor.c
# The tracer that counts instructions on this processor, a program that only
# hashes, and the floor of the tools' size (their two libraries and the C++
# runtime, linked as the tools are: cmake's flags for them, read back).
"$cc" -O2 -o build-bench/step_count bench/step_count.c
"$cc" -O2 -static -o build-bench/hash_only bench/hash_only.c "$(sed -n 's/^KORVANE_NETTLE:FILEPATH=//p' build-bench/CMakeCache.txt)"
packed=$(grep -q '^KORVANE_PACKED_RELOCATIONS:INTERNAL=1' build-bench/CMakeCache.txt && echo -Wl,-z,pack-relative-relocs)
c++ -std=c++20 -Os -DNDEBUG -fPIE -ffunction-sections -fdata-sections -static-pie -Wl,--gc-sections $packed \
    -o build-bench/tools_floor bench/tools_floor.cpp
c++ -std=c++20 -Os -DNDEBUG -fPIE -ffunction-sections -fdata-sections -static-pie -Wl,--gc-sections $packed \
    -I src -o build-bench/roll_floor bench/roll_floor.cpp build-bench/libkorvane_platform.a \
    "$(sed -n 's/^KORVANE_NETTLE:FILEPATH=//p' build-bench/CMakeCache.txt)"
korvane=$root/build-bench/korvane shared=$root/build-bench-shared/korvane floor=$root/build-bench/floor
step_count=$root/build-bench/step_count
tools=$root/build-bench/korvane-tools

dir=build-bench/compare
rm -rf "$dir"
./build-bench/korvane-sample "$dir" 1 >/dev/null
cd "$dir"
# roll runs in a directory of its own, on the same game.
mkdir roll
cp save5.gam species.new roll/
results=$PWD/results.txt
: >"$results"
# note KEY VALUE...: one figure for the document.
note() { printf '%s %s\n' "$1" "${*:2}" >>"$results"; }
load() { cut -d' ' -f1 /proc/loadavg; }

echo "== 0. Environment"
note date "$(date -u '+%Y-%m-%d %H:%M UTC')"
note machine "$(nproc)-processor $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
note kernel "$(uname -r)"
note load_before "$(load)"
note environment_bytes "$(env | wc -c)"
note file_system "$(df -T . | awk 'NR == 2 { print $2 }')"
note locale "LANG=${LANG:-unset}, LC_ALL=${LC_ALL:-unset}"
note compiler "$(c++ --version | head -1)"
note valgrind "$(valgrind --version)"
note cp "$(cp --version | head -1)"
note nettle "nettle $(dpkg-query -W -f '${Version}' nettle-dev 2>/dev/null || echo '(version unknown)')"
note sha_ni "$(grep -q -w sha_ni /proc/cpuinfo && echo yes || echo no)"
cat "$results"

echo
echo "== 1. In memory (Google Benchmark)"
../bench/korvane_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5 --benchmark_out=rewrite.json --benchmark_out_format=json 2>&1 |
    grep -E '_mean|_median' || true
../bench/korvane_rolls_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out=rolls.json --benchmark_out_format=json 2>&1 | grep -E '_mean|_median' || true
../bench/korvane_pack_bench --benchmark_out=pack.json --benchmark_out_format=json 2>&1 | grep -E '^BM_' || true
python3 - rewrite.json rolls.json pack.json >>"$results" <<'PY'
import json, sys
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        if b["run_name"].startswith("BM_RowsJson") and b.get("aggregate_name") in ("BigO", "RMS"):
            continue  # the rows' times themselves tell how they grow
        if b["run_name"].endswith("_BigO") or b.get("aggregate_name") == "BigO":
            print("pack_per_key_us", "%.3f" % (b["cpu_coefficient"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]))
            continue
        if b.get("aggregate_name") == "RMS":
            print("pack_rms", "%.0f" % (100 * b["rms"]))
            continue
        if b["run_name"].startswith("BM_PackKeysOfOneObject/") and b.get("run_type") == "iteration":
            keys = b["run_name"].split("/")[1]
            print("pack_ms_" + keys, "%.2f" % (b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1}[b["time_unit"]]))
            continue
        if b.get("aggregate_name") != "mean":
            continue
        unit = {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
        # Real time for the work spread over threads, the thread's time for the rest.
        time = b["real_time"] if "every_processor" in b["run_name"] or b["run_name"].endswith("real_time") else b["cpu_time"]
        print("bench_" + b["run_name"].replace("/", "_"), "%.1f" % (time * unit))
PY

echo
echo "== 2. Instructions, whole process (callgrind)"
# instructions [callgrind options --] PROGRAM ARGS...: the instructions the process executed.
instructions() {
    local options=()
    while [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    valgrind --tool=callgrind --callgrind-out-file=callgrind.out "${options[@]}" "$@" </dev/null >/dev/null 2>&1 || true
    sed -n 's/^summary: //p; s/^totals: //p' callgrind.out | head -1
}
# inclusive PROFILE REGEX: the summed inclusive instructions of the functions matching REGEX.
inclusive() {
    callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
        awk -v re="$2" '$0 ~ re { gsub(",", "", $1); n += $1 } END { print n + 0 }'
}
note ir_korvane "$(instructions -- "$korvane")"
note ir_korvane_l "$(instructions -- "$korvane" l)"
note ir_shared_l "$(instructions -- "$shared" l)"
note ir_cp "$(instructions -- cp save5.gam copy.gam)"
note ir_cp_c "$(LC_ALL=C instructions -- cp save5.gam copy.gam)"
note ir_dd "$(instructions -- dd if=save5.gam of=dd.gam bs=256k conv=fsync status=none)"
note ir_floor "$(instructions -- "$floor")"
# Where korvane l's instructions go, from the inclusive costs of one profile:
# the disk's public calls never call one another, so their sum is the file
# layer; what the catalogue's loading spends in them is counted there only.
disk_calls='PosixDisk::(open_read|create_new|status|status_of|read|write|flush|sync|copy_owner|copy_mode|close|rename|rename_new|sync_directory|remove|list)\\('
valgrind --tool=callgrind --callgrind-out-file=whole.out "$korvane" l </dev/null >/dev/null 2>&1
valgrind --tool=callgrind --callgrind-out-file=loading.out '--toggle-collect=korvane::load_species*' "$korvane" l \
    </dev/null >/dev/null 2>&1
note ir_split_main "$(inclusive whole.out '[?]:main ')"
note ir_split_disk "$(inclusive whole.out "$disk_calls")"
note ir_split_loading "$(inclusive loading.out 'load_species')"
note ir_split_loading_disk "$(inclusive loading.out "$disk_calls")"
# korvane-tools: roll at a fixed seed beside korvane l, and the part of it
# in SHA-256's block function (valgrind's processor has no SHA extensions, so
# under it nettle takes its portable code, not the SHA-NI code it runs here).
valgrind --tool=callgrind --callgrind-out-file=roll.out "$tools" roll -C roll --seed 5 l </dev/null >/dev/null 2>&1
note ir_roll "$(sed -n 's/^summary: //p; s/^totals: //p' roll.out | head -1)"
note ir_roll_sha "$(inclusive roll.out 'nettle_sha256_update')"
# diff's fixed cost: a game against itself, the part of it in SHA-256 (the
# two games' names) and the part parsing a catalogue's JSON text (none when
# the bundled catalogue is read as the bytes packed at build time).
valgrind --tool=callgrind --callgrind-out-file=diff.out "$tools" diff save5.gam save5.gam </dev/null >/dev/null 2>&1 || true
note ir_diff "$(sed -n 's/^summary: //p; s/^totals: //p' diff.out | head -1)"
note ir_diff_sha "$(inclusive diff.out 'nettle_sha256_update')"
note ir_diff_json "$(inclusive diff.out 'catalogue_from_text')"
note ir_tools_missing "$(instructions -- "$tools" show missing.gam)"
note ir_tools_usage "$(instructions -- "$tools" frobnicate)"
note ir_tools_version "$(instructions -- "$tools" --version)"
# species pack on catalogues of 10 and 40 times the bundled one's 20 species
# (refused for their count, after the whole file is read): a linear reader
# spends 4 times the instructions on 4 times the bytes.
python3 - "$root/tools/catalogue/species.json" <<'PY'
import json, sys
catalogue = json.load(open(sys.argv[1]))
for times in (10, 40):
    big = dict(catalogue, species=catalogue["species"] * times)
    json.dump(big, open(f"species-{times}.json", "w"), indent=2)
PY
note pack_bytes_10 "$(stat -c %s species-10.json)"
note pack_bytes_40 "$(stat -c %s species-40.json)"
note ir_pack_10 "$(instructions -- "$tools" species pack species-10.json -o packed.new)"
note ir_pack_40 "$(instructions -- "$tools" species pack species-40.json -o packed.new)"
grep '^ir_' "$results"

echo
echo "== 2b. Instructions on this processor (step_count, every instruction single-stepped)"
# steps KEY PROGRAM ARGS...: the instructions (a repeated string instruction
# once) and, apart, the repetitions; the profile in KEY.steps.
steps() {
    local key=$1
    shift
    "$step_count" -o steps.txt -p "$key.steps" "$@" </dev/null >/dev/null 2>&1 || true
    note "steps_$key" "$(sed 's/ instructions, / /; s/ repetitions//' steps.txt)"
}
steps korvane_l "$korvane" l
steps roll "$tools" roll -C roll --seed 5 l
steps floor "$floor"
steps cp cp save5.gam copy.gam
steps hash_none "$root/build-bench/hash_only" 0
steps hash_game "$root/build-bench/hash_only" 208000
# Function by function against callgrind's profile of korvane l (whole.out):
# the twelve furthest apart (where the C library takes another path on
# valgrind's processor, and names valgrind gives another alias of) apart,
# what every other function costs under each.
python3 "$root/bench/step_profile.py" "$korvane" korvane_l.steps --callgrind whole.out --top 12 --keys steps_l >>"$results"
note steps_roll_sha "$(python3 "$root/bench/step_profile.py" "$tools" roll.steps --sum sha256)"
python3 "$root/bench/step_profile.py" "$tools" roll.steps --top 15
grep '^steps_' "$results"

echo
echo "== 3. Wall time: $pairs rounds of $batch runs of each program, in rotating order"
programs=(korvane korvane_l cp dd floor start roll roll_floor tools_start tools_floor hash_two hash_none)
run_one() {
    case $1 in
        korvane) "$korvane" </dev/null >/dev/null 2>&1 ;;
        korvane_l) "$korvane" l </dev/null >/dev/null 2>&1 ;;
        cp) cp save5.gam copy.gam ;;
        dd) dd if=save5.gam of=dd.gam bs=256k conv=fsync status=none ;;
        floor) "$floor" ;;
        start) "$korvane" --version >/dev/null ;;  # a process start and exit, no file
        roll) "$tools" roll -C roll --seed 5 l </dev/null >/dev/null 2>&1 ;;
        roll_floor) "$root/build-bench/roll_floor" roll --seed 5 l >/dev/null ;;  # roll's readying, command line and hashes
        tools_start) "$tools" show missing.gam >/dev/null 2>&1 || true ;;  # the tools' start and exit, one file looked for
        tools_floor) "$root/build-bench/tools_floor" >/dev/null ;;  # the start of CLI11 and the C++ runtime alone
        hash_two) "$root/build-bench/hash_only" 416000 ;;            # two games' SHA-256, as roll makes them
        hash_none) "$root/build-bench/hash_only" 0 ;;
        rolls) "$tools" rolls l >/dev/null ;;
        rolls_one) taskset -c "$first_processor" "$tools" rolls l >/dev/null ;;
        rolls_json) "$tools" rolls l --json >/dev/null ;;
        rolls_ten_one) taskset -c "$first_processor" "$tools" rolls l --limit 10 >/dev/null ;;
        rolls_sorted_one) taskset -c "$first_processor" "$tools" rolls l --sort -monsters --limit 10 >/dev/null ;;
    esac
}
first_processor=$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')
declare -A times
# round PROGRAMS...: each program BATCH times ($runs of them), the mean per run in µs.
round() {
    local k p start i
    for ((k = 0; k < $#; k++)); do
        p=${@:$(((k + r) % $# + 1)):1}
        start=$EPOCHREALTIME
        for ((i = 0; i < ${runs[$p]:-$batch}; i++)); do run_one "$p"; done
        times[$p]+="$(awk -v a="$start" -v b="$EPOCHREALTIME" -v n="${runs[$p]:-$batch}" \
            'BEGIN { printf "%.1f", (b - a) * 1e6 / n }') "
    done
}
declare -A runs=([rolls]=1 [rolls_one]=1 [rolls_json]=1 [rolls_ten_one]=1 [rolls_sorted_one]=1)
for ((r = 0; r < pairs; r++)); do round "${programs[@]}"; done
# The whole table against korvane l, round by round: on every processor and
# on one; its JSON; ten rows on one processor, the first ten and the ten a
# sort picks from every row.
for ((r = 0; r < pairs; r++)); do round korvane_l rolls rolls_one rolls_json rolls_ten_one rolls_sorted_one; done
cmp -s save5.gam copy.gam && cmp -s save5.gam dd.gam && cmp -s save5.gam floor.gam || { echo "a copy failed" >&2; exit 1; }
[ "$(stat -c %s save6.gam)" -eq 208000 ] && [ "$(stat -c %s roll/save6.gam)" -eq 208000 ] ||
    { echo "korvane or roll wrote no game" >&2; exit 1; }
for p in korvane korvane_l cp dd floor start roll roll_floor tools_start tools_floor hash_two hash_none rolls rolls_one rolls_json \
    rolls_ten_one rolls_sorted_one; do
    note "times_$p" "${times[$p]}"
done
note json_bytes "$("$tools" rolls l --json | wc -c)"
note load_after "$(load)"

echo
echo "== 4. Peak resident set size, median of 11 runs (GNU time)"
peak() {
    for _ in $(seq 11); do
        /usr/bin/time -o peak.txt -f '%M' "$@" </dev/null >/dev/null 2>&1 || true
        tail -1 peak.txt
    done | sort -n | sed -n 6p
}
note rss_korvane "$(peak "$korvane")"
note rss_korvane_l "$(peak "$korvane" l)"
note rss_shared_l "$(peak "$shared" l)"
note rss_cp "$(peak cp save5.gam copy.gam)"
note rss_dd "$(peak dd if=save5.gam of=dd.gam bs=256k conv=fsync status=none)"
note rss_floor "$(peak "$floor")"
note rss_roll "$(peak "$tools" roll -C roll --seed 5 l)"
note rss_rolls "$(peak "$tools" rolls l)"
# The heap, seen by massif in the shared build (a static program's malloc is
# out of valgrind's reach): the C++ runtime's emergency exception pool,
# reserved before main, and the disk's transfer buffers.
heap_peak() {
    valgrind --tool=massif --massif-out-file=massif.out "$@" </dev/null >/dev/null 2>&1
    awk -F= '/^mem_heap_B/ { if ($2 > most) most = $2 } END { print most + 0 }' massif.out
}
note heap_shared_l "$(heap_peak "$shared" l)"
note heap_pool "$(ms_print massif.out | grep -m1 'call_init' | grep -o '[0-9,]*B' | head -1 | tr -d ,B)"
grep -E '^(rss|heap)_' "$results"

echo
echo "== 5. Sizes"
strip -o korvane.stripped "$korvane"
strip -o shared.stripped "$shared"
strip -o tools.stripped "$tools"
note size_korvane "$(stat -c %s "$korvane")"
note size_korvane_stripped "$(stat -c %s korvane.stripped)"
note size_shared_stripped "$(stat -c %s shared.stripped)"
note size_libstdcxx "$(stat -L -c %s "$(c++ -print-file-name=libstdc++.so.6)")"
note size_tools_stripped "$(stat -c %s tools.stripped)"
note size_floor "$(stat -c %s "$floor")"
strip -o tools_floor.stripped "$root/build-bench/tools_floor"
note size_tools_floor_stripped "$(stat -c %s tools_floor.stripped)"
grep '^size_' "$results"

echo
echo "== 6. System calls (strace -c)"
syscalls() {
    strace -f -c -o strace.txt "$@" </dev/null >/dev/null 2>&1 || true
    awk '$NF == "total" { print $(NF - 2) ; exit }' strace.txt
}
note calls_korvane_l "$(syscalls "$korvane" l)"
note calls_korvane_l_by_call "$(awk 'NR > 2 && $NF != "total" && $1 !~ /^-/ {
    printf "%s%s %s", sep, $NF, $4; sep = ", " }' strace.txt)"
note calls_roll "$(syscalls "$tools" roll -C roll --seed 5 l)"
grep '^calls_' "$results"

cd "$root"
python3 scripts/bench_report.py "$dir/results.txt" "$pairs" "$batch" "$doc"
