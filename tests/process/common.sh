# Helpers shared by the real-process tests; sourced, not run.
#   KORVANE  the program under test     SAMPLE  the sample-game maker
set -euo pipefail

KORVANE=$(realpath "$1")
SAMPLE=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-process.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A directory holding a generated game and catalogue, and nothing else.
fresh_game() {
    local dir=$1
    rm -rf "$dir"
    "$SAMPLE" "$dir" "${2:-3}" >/dev/null
}

# Byte counts of the parts of save6.gam that every complete run copies
# unchanged from save5.gam, from the first colony record after the ten held
# ones to the end of the file: colony records 11..250 and ship records
# 101..500 with the trailer.
colony_tail_at=$((605 + 10 * 361))
colony_tail_bytes=$((240 * 361))
ship_tail_at=$((139096 + 100 * 129))
ship_tail_bytes=$((208000 - ship_tail_at))

# True when $2 is a complete output for the input $1: 208,000 bytes, and the
# sections copied unchanged are the input's, the last of them ending the file.
is_complete_output() {
    local input=$1 output=$2
    [ "$(stat -c %s "$output")" -eq 208000 ] &&
        cmp -s -i "$colony_tail_at" -n "$colony_tail_bytes" "$input" "$output" &&
        cmp -s -i "$ship_tail_at" -n "$ship_tail_bytes" "$input" "$output"
}

# The names in a directory, one line, sorted.
names_in() { (cd "$1" && ls -A | sort | tr '\n' ' '); }
