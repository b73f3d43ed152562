#!/usr/bin/env bash
# `korvane-tools rolls` against `roll --seed`: for a sample of seeds, the row
# that rolls gives is the spoiler summary of the save6.gam that roll writes
# at that seed, and its hash is that file's (sha256sum's digits, with letters
# whose games share half their bytes too); the whole table and its hashes
# are the same, byte for byte, whether the rolls run on every processor or
# on one.
#   rolls_match_roll.sh TOOLS SAMPLE
set -euo pipefail
TOOLS=$(realpath "$1")
SAMPLE=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-rolls.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The seeds about 0, where the clock's low half turns from negative to
# positive.
checked=0
"$SAMPLE" "$work/game" 3 >/dev/null
for letters in "z a" "l"; do
    # shellcheck disable=SC2086 # the letters are words of their own
    "$TOOLS" rolls -C "$work/game" --json --where seed\>=-2 --where seed\<=2 $letters >"$work/rows.json" 2>"$work/count"
    grep -qx "5 of 1,999 rolls" "$work/count"
    for seed in -2 -1 0 1 2; do
        rm -rf "$work/twin"
        cp -r "$work/game" "$work/twin"
        # shellcheck disable=SC2086
        "$TOOLS" roll --seed "$seed" -C "$work/twin" $letters </dev/null >"$work/roll.out"
        sha256sum "$work/twin/save6.gam" | cut -c1-12 >"$work/sha256sum"
        status=0
        "$TOOLS" diff "$work/twin/save5.gam" "$work/twin/save6.gam" --species "$work/twin/species.new" --json \
            >"$work/log.json" || status=$?
        [ "$status" -eq 1 ] || { echo "FAIL: diff said $status"; exit 1; }
        python3 - "$work/rows.json" "$work/log.json" "$work/roll.out" "$seed" "$work/sha256sum" <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))
log = json.load(open(sys.argv[2]))
roll_out = open(sys.argv[3]).read()
seed = int(sys.argv[4])
file_digits = open(sys.argv[5]).read().strip()
row = [r for r in rows["rows"] if r["seed"] == seed]
assert len(row) == 1, f"seed {seed}: {len(row)} rows"
row = row[0]
assert row["ending"] == "complete", row["ending"]
assert row["summary"] == log["summary"], f"seed {seed}: the row's summary is not the log's"
assert row["hash"] == log["after"]["sha256"][:12] == file_digits, f"seed {seed}: hash {row['hash']}"
assert f"save6.gam: SHA-256 {row['hash']} " in roll_out, f"seed {seed}: roll names another hash"
assert row["players"] == len(log["summary"]["players"])
assert row["orion"] == log["summary"]["orion"]["plan"]
you = log["summary"]["players"][0]
assert row["nearest_rival"] == you["nearest_rival"] and row["rivals_near"] == you["rivals_near"], seed
PY
        checked=$((checked + 1))
    done
done
# A quiet or a crowded start, picked by the columns of where you start.
"$TOOLS" rolls -C "$work/game" --csv --where nearest_rival\>12 --sort -rivals_near z a >"$work/quiet.csv" 2>/dev/null
python3 - "$work/quiet.csv" <<'PY'
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
assert rows, "no roll has its nearest rival home farther than 12"
assert all(int(r["nearest_rival"]) > 12 for r in rows)
near = [int(r["rivals_near"]) for r in rows]
assert near == sorted(near, reverse=True), "not sorted by rivals_near downwards"
PY

echo "rolls matched roll --seed for $checked seeds"

# The rolls spread over the processors this process may use (taskset's
# affinity): one processor, and all of them, give the same table.
first_processor=$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')
for format in --csv --json; do
    "$TOOLS" rolls -C "$work/game" "$format" z a >"$work/all" 2>/dev/null
    taskset -c "$first_processor" "$TOOLS" rolls -C "$work/game" "$format" z a >"$work/one" 2>/dev/null
    cmp -s "$work/all" "$work/one" || { echo "FAIL: rolls $format on one processor differ from all"; exit 1; }
    [ "$(grep -c '[0-9a-f]\{12\}"\{0,1\},\{0,1\}$' "$work/all")" -ge 1999 ] || { echo "FAIL: rolls $format: rows without hashes"; exit 1; }
done
echo "rolls on one processor and on all of them gave the same table, every row with its hash"

# The JSON written row by row as the rolls are made (nothing picks or
# orders them), or once every roll is made and put in order: the same text,
# on one processor and on all.
for processors in "$(taskset -cp $$ | sed 's/.*: //')" "$first_processor"; do
    taskset -c "$processors" "$TOOLS" rolls -C "$work/game" --json --sort seed z a >"$work/sorted" 2>/dev/null
    cmp -s "$work/all" "$work/sorted" || { echo "FAIL: rolls --json as made differs from the rows put in order"; exit 1; }
done
echo "rolls --json as made and in order gave the same text"
