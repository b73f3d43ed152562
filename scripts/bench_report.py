#!/usr/bin/env python3
"""The figures of one run of scripts/bench.sh, as the table and paragraphs of
docs/performance.md: bench.sh gathers the measurements into a file of
"KEY VALUE" lines, and this turns them into medians, ratios and the goals'
verdicts, prints them, and writes them into the document between its two
marker lines, so that no figure there is typed by hand.

    bench_report.py RESULTS PAIRS BATCH DOC     (DOC "none": print only)
"""
import statistics
import sys

BEGIN = "<!-- The figures below are written by scripts/bench.sh; do not edit them by hand. -->"
END = "<!-- End of the figures written by scripts/bench.sh. -->"


def read(path):
    values = {}
    for line in open(path, encoding="utf-8"):
        key, _, value = line.rstrip("\n").partition(" ")
        values[key] = value
    return values


def n(value):
    return f"{round(value):,}"


def ratio(a, b):
    return f"{a / b:.2f}×"


def verdict(value, goal):
    return "met" if value <= goal else "not met"


class Figures:
    def __init__(self, values, pairs, batch):
        self.v = values
        self.pairs = pairs
        self.batch = batch

    def int(self, key):
        return int(self.v[key])

    def float(self, key):
        return float(self.v[key])

    def times(self, key):
        return [float(t) for t in self.v["times_" + key].split()]

    def median(self, key):
        return statistics.median(self.times(key))

    def paired(self, a, b):
        """The median of the per-round ratios of a's time to b's."""
        return statistics.median(self.ratios(a, b))

    def ratios(self, a, b):
        return [x / y for x, y in zip(self.times(a), self.times(b))]

    def spread(self, a, b):
        """The first and third quartiles of the per-round ratios: how far the rounds' storage and load moved them."""
        quartiles = statistics.quantiles(self.ratios(a, b), n=4)
        return f"{quartiles[0]:.2f}–{quartiles[2]:.2f}"


def report(f):
    v = f.v
    ir = {k: f.int("ir_" + k) for k in ("korvane", "korvane_l", "shared_l", "cp", "cp_c", "dd", "floor",
                                         "roll", "roll_sha", "tools_missing", "tools_usage",
                                         "tools_version", "pack_10", "pack_40", "diff", "diff_sha", "diff_json")}
    wall = {k: f.median(k) for k in ("korvane", "korvane_l", "cp", "dd", "floor", "start", "roll", "rolls",
                                      "rolls_one", "tools_start", "tools_floor", "roll_floor", "hash_two", "hash_none",
                                      "rolls_json", "rolls_ten_one", "rolls_sorted_one")}
    bench = {k[len("bench_"):]: float(x) for k, x in v.items() if k.startswith("bench_")}
    size_limit = 2_000_000
    error_limit = 2_000_000
    roll_wall = f.paired("roll", "korvane_l")
    # The floor of roll, round by round: korvane l and two games' hashes.
    roll_floor = statistics.median(
        (k + two - none) / k for k, two, none in zip(f.times("korvane_l"), f.times("hash_two"), f.times("hash_none")))
    # And with the libraries' start for roll's command line: korvane l, and
    # bench/roll_floor (that start and two games' hashes) less korvane's start.
    roll_floor_whole = statistics.median(
        (k + floor - start) / k
        for k, floor, start in zip(f.times("korvane_l"), f.times("roll_floor"), f.times("start")))
    roll_over_floor = statistics.median(
        (roll - floor + start) / k for roll, k, floor, start in
        zip(f.times("roll"), f.times("korvane_l"), f.times("roll_floor"), f.times("start")))
    json_wall = f.paired("rolls_json", "rolls")
    ten_one = f.paired("rolls_ten_one", "rolls_one")
    sorted_one = f.paired("rolls_sorted_one", "rolls_one")
    roll_ir = ir["roll"] / ir["korvane_l"]
    roll_ir_unhashed = (ir["roll"] - ir["roll_sha"]) / ir["korvane_l"]
    rolls_wall = f.paired("rolls", "korvane_l")
    rolls_one_wall = f.paired("rolls_one", "korvane_l")
    # The rolls' benchmarks in milliseconds (the results are in microseconds).
    bare = bench["BM_BareRewrites_no_letters"] / 1000
    table_one = bench["BM_Table_one_thread_no_letters"] / 1000
    bare_l = bench["BM_BareRewrites_l"] / 1000
    table_one_l = bench["BM_Table_one_thread_l"] / 1000
    hashes = bench["BM_HashesAlone"] / 1000
    # 1,999 games of 208,000 bytes in that time.
    hash_rate = 1999 * 208000 / (hashes / 1000) / 1e9
    table_all = bench["BM_Table_every_processor_no_letters_real_time"] / 1000
    # rolls l --json in memory beside the table it writes, and the rows' JSON
    # alone: on every processor for 125 and 1,999 rows, on one thread, and
    # nlohmann-json's serializer alone over the rows' trees built beforehand.
    table_all_l = bench["BM_Table_every_processor_l_real_time"] / 1000
    table_json = bench["BM_TableJson_real_time"] / 1000
    json_125 = bench["BM_RowsJson_every_processor_125_real_time"] / 1000
    json_all = bench["BM_RowsJson_every_processor_1999_real_time"] / 1000
    json_one = bench["BM_RowsJson_one_thread_1999"] / 1000
    dumped_one = bench["BM_RowTreesDumped_one_thread"] / 1000
    dumped_all = bench["BM_RowTreesDumped_every_processor_real_time"] / 1000
    # Instructions on this processor (step_count): "N R", a repeated string
    # instruction counted once in N, its further repetitions in R.
    steps = {k[len("steps_"):]: [int(x) for x in v[k].split()] for k in (
        "steps_korvane_l", "steps_roll", "steps_floor", "steps_cp", "steps_hash_none", "steps_hash_game")}
    real = {k: counts[0] for k, counts in steps.items()}
    real_roll = real["roll"] / real["korvane_l"]
    roll_sha = f.int("steps_roll_sha")
    real_roll_unhashed = (real["roll"] - roll_sha) / real["korvane_l"]
    game_hash = real["hash_game"] - real["hash_none"]
    game_blocks = 208_000 // 64
    agree_real, agree_grind = (int(x) for x in v["steps_l_agree"].split())
    apart = []
    for i in range(3):
        here, there, name = v[f"steps_l_apart_{i}"].split(" ", 2)
        apart.append(f"`{name}` {n(int(here))} and {n(int(there))}")
    others, others_real, others_grind = (int(x) for x in v["steps_l_others"].split())
    worst_error = max(ir["tools_missing"], ir["tools_usage"], ir["tools_version"])
    pack_per_byte = (ir["pack_40"] / f.int("pack_bytes_40")) / (ir["pack_10"] / f.int("pack_bytes_10"))

    out = []
    out.append(
        f"These are the figures of one run ({v['date']}, {v['machine']}, kernel {v['kernel']}; load "
        f"{v['load_before']} before and {v['load_after']} after; environment of {n(f.int('environment_bytes'))} "
        f"bytes; {v['file_system']}; {v['locale']}; {v['compiler']}, {v['valgrind']}, {v['cp']}, {v['nettle']}; "
        f"SHA extensions: {v['sha_ni']}). Wall times are medians of {f.pairs} rounds, each of {f.batch} runs of "
        "every program in a rotating order (the rolls table once a round), and ratios are the medians of the "
        "ratios taken round by round.")
    out.append("")
    out.append("| Measure | value | against | goal |")
    out.append("|---|---|---|---|")
    out.append(
        f"| instructions, whole process (callgrind), `korvane l` | {n(ir['korvane_l'])} | "
        f"**{ratio(ir['korvane_l'], ir['cp'])} cp** ({n(ir['cp'])}); {ratio(ir['korvane_l'], ir['cp_c'])} cp at "
        f"`LC_ALL=C` ({n(ir['cp_c'])}); {ratio(ir['korvane_l'], ir['dd'])} `dd … conv=fsync` ({n(ir['dd'])}); "
        f"{ratio(ir['korvane_l'], ir['floor'])} the floor ({n(ir['floor'])}) | ≤ 0.5× cp: "
        f"{verdict(ir['korvane_l'] / max(ir['cp'], ir['cp_c']) , 0.5)} in both locales |")
    out.append(
        f"| instructions, `korvane` with no letters | {n(ir['korvane'])} | "
        f"**{ratio(ir['korvane'], ir['cp'])} cp**; {ratio(ir['korvane'], ir['cp_c'])} at `LC_ALL=C` | "
        f"≤ 0.5× cp: {verdict(ir['korvane'] / max(ir['cp'], ir['cp_c']), 0.5)} in both locales |")
    out.append(
        f"| instructions, `korvane l` linked against the shared libraries | {n(ir['shared_l'])} | "
        f"{ratio(ir['shared_l'], ir['cp'])} cp | (what static linking saves) |")
    out.append(
        f"| wall time, `korvane l` | {n(wall['korvane_l'])} µs per run | "
        f"{f.paired('korvane_l', 'cp'):.2f}× `cp save5.gam copy.gam` ({n(wall['cp'])} µs); "
        f"**{f.paired('korvane_l', 'dd'):.2f}× `dd if=save5.gam of=x bs=256k conv=fsync`** ({n(wall['dd'])} µs); "
        f"**{f.paired('korvane_l', 'floor'):.2f}× the floor** ({n(wall['floor'])} µs) | ≤ 1.0× dd: "
        f"{verdict(f.paired('korvane_l', 'dd'), 1.0)}; ≤ 1.15× floor: {verdict(f.paired('korvane_l', 'floor'), 1.15)} |")
    out.append(
        f"| wall time, `korvane` with no letters | {n(wall['korvane'])} µs | "
        f"{f.paired('korvane', 'cp'):.2f}× cp, {f.paired('korvane', 'dd'):.2f}× dd, "
        f"{f.paired('korvane', 'floor'):.2f}× floor | |")
    out.append(
        f"| peak resident set size (GNU time, median of 11), `korvane l` | {n(f.int('rss_korvane_l'))} KiB | "
        f"**{ratio(f.int('rss_korvane_l'), f.int('rss_cp'))} cp** ({n(f.int('rss_cp'))} KiB); dd "
        f"{n(f.int('rss_dd'))} KiB, floor {n(f.int('rss_floor'))} KiB, the shared build "
        f"{n(f.int('rss_shared_l'))} KiB | ≤ 0.6× cp: {verdict(f.int('rss_korvane_l') / f.int('rss_cp'), 0.6)} |")
    out.append(
        f"| size, `korvane` | {n(f.int('size_korvane'))} bytes, {n(f.int('size_korvane_stripped'))} stripped | "
        f"the shared build {n(f.int('size_shared_stripped'))} stripped plus libstdc++'s "
        f"{n(f.int('size_libstdcxx'))} | |")
    out.append(
        f"| one complete rewrite in memory (`korvane_bench`, mean of 5) | {bench['rewrite_0']:.1f} µs with no "
        f"letters, {bench['rewrite_1']:.1f} µs with `l`, {bench['rewrite_2']:.1f} µs with `zaho` | `memcpy` of the "
        f"208,000 bytes: {bench['copy_in_memory']:.1f} µs | |")
    out.append(
        f"| system calls, `korvane l` (strace) | {n(f.int('calls_korvane_l'))} | "
        f"{v['calls_korvane_l_by_call']} | |")
    out.append(
        f"| wall time, `korvane-tools roll --seed 5 l` | {n(wall['roll'])} µs | **{roll_wall:.2f}× `korvane l`** "
        f"(the rounds' middle half {f.spread('roll', 'korvane_l')}); "
        f"the floor, `korvane l` and two games' SHA-256 (`bench/hash_only` on 416,000 bytes, "
        f"{n(wall['hash_two'] - wall['hash_none'])} µs less its run on none): {roll_floor:.2f}×; with the "
        f"libraries' start for roll's command line, the floor of roll's whole work (`korvane l` and "
        f"`bench/roll_floor`, {n(wall['roll_floor'])} µs: a program linked as the tools are that readies the "
        f"process as korvane does, parses roll's options with CLI11 and hashes two games' bytes in the cache, "
        f"less korvane's start): "
        f"**{roll_floor_whole:.2f}×**; roll {roll_over_floor - 1:.2f}× of `korvane l` above it | "
        f"≤ 1.25×: {verdict(roll_wall, 1.25)}" + (f"; the goal lies below roll's floor ({roll_floor_whole:.2f}×)"
                                                  if roll_floor_whole > 1.25 else "") + " |")
    out.append(
        f"| wall time of a start and exit | `korvane --version` {n(wall['start'])} µs; the tools' "
        f"(`show missing.gam`) {n(wall['tools_start'])} µs; `bench/tools_floor` (CLI11, nlohmann-json and the C++ "
        f"runtime, one option) {n(wall['tools_floor'])} µs | the tools' start {f.paired('tools_start', 'start'):.2f}× "
        f"korvane's (the rounds' middle half {f.spread('tools_start', 'start')}), the floor's "
        f"{f.paired('tools_floor', 'start'):.2f}×: of the "
        f"{n(wall['tools_start'] - wall['start'])} µs more, {n(wall['tools_floor'] - wall['start'])} µs are the "
        f"libraries' and the runtime's own | |")
    out.append(
        f"| instructions, `korvane-tools roll --seed 5 l` | {n(ir['roll'])} | {roll_ir:.2f}× `korvane l`; "
        f"{n(ir['roll_sha'])} of them in SHA-256 (valgrind's processor lacks the SHA extensions, so under it "
        f"nettle runs its portable code); **{roll_ir_unhashed:.2f}×** less the hashing | ≤ 3×: "
        f"{verdict(roll_ir, 3)}; less the hashing {verdict(roll_ir_unhashed, 3)} |")
    out.append(
        f"| instructions on this processor (`bench/step_count`, every instruction single-stepped; a repeated "
        f"string instruction once, as the processor's own counter has it), `korvane-tools roll --seed 5 l` | "
        f"{n(real['roll'])} | **{real_roll:.2f}× `korvane l`** ({n(real['korvane_l'])}); {n(roll_sha)} of them "
        f"in SHA-256 (SHA-NI), **{real_roll_unhashed:.2f}×** less the hashing; the floor {n(real['floor'])}, cp "
        f"{n(real['cp'])} | ≤ 3×: {verdict(real_roll, 3)}; less the hashing {verdict(real_roll_unhashed, 3)} |")
    out.append(
        f"| SHA-256 of one saved game on this processor (`bench/hash_only`, 208,000 bytes less 0) | "
        f"{n(game_hash)} instructions, {game_hash / game_blocks:.0f} a 64-byte block | "
        f"**{game_hash / real['korvane_l']:.2f}× a whole `korvane l`**; roll hashes the game it reads and the "
        f"one it writes (its roll code names both) | (bounds the 3×: one hash alone is more than 2×) |")
    out.append(
        f"| `step_count` against callgrind, `korvane l` (callgrind {n(ir['korvane_l'])}, this processor "
        f"{n(real['korvane_l'])} and {n(steps['korvane_l'][1])} repetitions), function by function, repetitions "
        f"counted each as valgrind does | every function but the {others + 3} furthest apart: {n(agree_real)} and "
        f"{n(agree_grind)}, **{abs(agree_real - agree_grind) / agree_grind:.1%} apart** | where the C library "
        f"takes another path on valgrind's processor: {'; '.join(apart)}; {others} more (names valgrind gives "
        f"other aliases of, start-up details) {n(others_real)} and {n(others_grind)} | |")
    out.append(
        f"| system calls, `korvane-tools roll --seed 5 l` | {n(f.int('calls_roll'))} | "
        f"{ratio(f.int('calls_roll'), f.int('calls_korvane_l'))} `korvane l` | |")
    out.append(
        f"| instructions of the tools' error paths | `show missing.gam` {n(ir['tools_missing'])}, a usage error "
        f"{n(ir['tools_usage'])}, `--version` {n(ir['tools_version'])} | {worst_error / ir['korvane_l']:.1f}× "
        f"`korvane l` at most | ≤ 2 M: {verdict(worst_error, error_limit)} |")
    out.append(
        f"| size, `korvane-tools` (static-pie) | {n(f.int('size_tools_stripped'))} bytes stripped | the floor "
        f"(`bench/tools_floor.cpp`: CLI11, nlohmann-json and the C++ runtime linked as the tools are, one option, "
        f"one JSON text) {n(f.int('size_tools_floor_stripped'))} stripped; the project's own code "
        f"{n(f.int('size_tools_stripped') - f.int('size_tools_floor_stripped'))} more | "
        f"≤ 2 MB: {verdict(f.int('size_tools_stripped'), size_limit)} |")
    out.append(
        f"| wall time, `korvane-tools rolls l`, the whole table with hashes | {n(wall['rolls'])} µs on every "
        f"processor; {n(wall['rolls_one'])} µs on one | **{rolls_wall:.0f}× `korvane l`**; {rolls_one_wall:.0f}× "
        f"on one processor | ≤ 40×: {verdict(rolls_wall, 40)} |")
    out.append(
        f"| the table in memory (`korvane_rolls_bench`, mean of 3), no letters | {table_one:.0f} ms on one "
        f"thread; {table_all:.0f} ms on every processor (real time) | **{table_one / bare:.1f}× the bare 1,999 "
        f"rewrites** ({bare:.0f} ms); their 1,999 SHA-256 alone {hashes:.0f} ms ({hash_rate:.2f} GB/s), "
        f"{hashes / bare:.1f}×, so the floor of the rewrites and their hashes is {(bare + hashes) / bare:.1f}× | "
        f"≤ 4× on one core: {verdict(table_one / bare, 4)}"
        f"{'; out of reach while the hashes alone take more' if hashes / bare > 4 else ''} |")
    out.append(
        f"| the table in memory with `l`, on one thread (its games share their first 108,950 bytes, hashed once a "
        f"worker) | {table_one_l:.0f} ms | **{table_one_l / bare_l:.1f}× the bare 1,999 rewrites** "
        f"({bare_l:.0f} ms) | ≤ 4× on one core: {verdict(table_one_l / bare_l, 4)} |")
    out.append(
        f"| wall time, `korvane-tools rolls l --json` ({n(f.int('json_bytes'))} bytes) | {n(wall['rolls_json'])} µs "
        f"| **{json_wall:.2f}× the text table** ({n(wall['rolls'])} µs); in memory (`korvane_rolls_bench`, every "
        f"processor) the table as JSON, each row built, dumped and written as it is rolled, {table_json:.1f} ms, "
        f"{table_json / table_all_l:.2f}× the table alone ({table_all_l:.1f} ms); the rows' JSON alone "
        f"{json_125 * 1000 / 125:.1f} µs a row for 125 rows, {json_all * 1000 / 1999:.1f} µs for 1,999: "
        f"{json_all / 1999 / (json_125 / 125):.2f}×; on one thread {json_one * 1000 / 1999:.1f} µs a row, of which "
        f"nlohmann-json's serializer alone, over the rows' trees built beforehand, {dumped_one * 1000 / 1999:.1f} µs "
        f"({dumped_all:.1f} ms for the 1,999 on every processor) | ≤ 2×: {verdict(json_wall, 2)}; linear (within "
        f"1.25× a row): {verdict(json_all / 1999 / (json_125 / 125), 1.25)} |")
    out.append(
        f"| wall time on one processor, `rolls l --limit 10` | {n(wall['rolls_ten_one'])} µs | **{ten_one:.3f}× the "
        f"whole table on one** ({n(wall['rolls_one'])} µs): the ten rows shown are the only rolls made; "
        f"`--sort -monsters --limit 10`, every roll made and the ten shown hashed, {n(wall['rolls_sorted_one'])} µs, "
        f"**{sorted_one:.2f}×** | ≤ 0.5×: {verdict(ten_one, 0.5)}; sorted {verdict(sorted_one, 0.5)} |")
    out.append(
        f"| instructions, `diff save5.gam save5.gam` (callgrind) | {n(ir['diff'])} | {n(ir['diff_sha'])} in SHA-256 "
        f"(the two games named by their digests; valgrind's portable code); **{n(ir['diff'] - ir['diff_sha'])} "
        f"less the hashing**, {n(ir['diff_json'])} of them parsing a catalogue's JSON | the bundled catalogue "
        f"read as bytes: {'met' if ir['diff_json'] == 0 else 'not met'} |")
    out.append(
        f"| instructions, `species pack` of {n(f.int('pack_bytes_10'))} and {n(f.int('pack_bytes_40'))} bytes | "
        f"{n(ir['pack_10'])} and {n(ir['pack_40'])} | {pack_per_byte:.2f}× the instructions per byte at 4× the "
        f"size | linear: 1.0× |")
    out.append(
        f"| `species pack` in memory (`korvane_pack_bench`), the bundled catalogue with 10,000 to 160,000 keys "
        f"more in its top object | {float(v['pack_ms_10000']):.1f} ms for 10,000 keys, "
        f"{float(v['pack_ms_160000']):.1f} ms for 160,000 | Google Benchmark's fit: O(N), "
        f"{float(v['pack_per_key_us']):.2f} µs a key, RMS {v['pack_rms']}% | linear |")
    out.append(
        f"| peak resident set size, `roll` and `rolls` | {n(f.int('rss_roll'))} KiB and "
        f"{n(f.int('rss_rolls'))} KiB | | |")
    out.append("")

    total = ir["korvane_l"]
    main = f.int("ir_split_main")
    disk = f.int("ir_split_disk")
    loading = f.int("ir_split_loading") - f.int("ir_split_loading_disk")

    def part(x):
        return f"{n(x)} ({100 * x / total:.1f}%)"

    out.append(
        "Where the instructions of `korvane l` go (callgrind's inclusive costs of one profile): process start "
        f"and exit outside `main` {part(total - main)} (the floor's whole run is {n(ir['floor'])}: the static C "
        f"library's own start), the file layer {part(disk)}, loading the catalogue {part(loading)} beyond its "
        f"file calls, and the rewrite itself (settings, passes, streaming, console) "
        f"{part(main - disk - loading)}. Where the wall time goes: a process start and exit is "
        f"{n(wall['start'])} µs (`korvane --version`, which opens no file), the file work with its two syncs "
        f"{n(wall['floor'] - wall['start'])} µs (the floor less a start), and what Korvane does beyond the floor "
        f"{n(wall['korvane_l'] - wall['floor'])} µs (`korvane l` less the floor).")
    out.append("")
    out.append(
        f"The heap of `korvane l` (massif, on the shared build) peaks at {n(f.int('heap_shared_l'))} bytes, of "
        f"which the C++ runtime's emergency exception pool, reserved before `main`, is "
        f"{n(f.int('heap_pool')) if v.get('heap_pool') else 'not told'} bytes.")
    return "\n".join(out) + "\n"


def write(doc, text):
    with open(doc, encoding="utf-8") as stream:
        content = stream.read()
    if BEGIN not in content or END not in content:
        sys.exit(f"{doc} has no marker lines for the figures")
    head, rest = content.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(doc, "w", encoding="utf-8") as stream:
        stream.write(head + BEGIN + "\n\n" + text + "\n" + END + tail)


def main():
    results, pairs, batch, doc = sys.argv[1:5]
    text = report(Figures(read(results), int(pairs), int(batch)))
    print()
    print(text)
    if doc != "none":
        write(doc, text)
        print(f"bench.sh: the figures written into {doc}")


if __name__ == "__main__":
    main()
