# Helpers shared by the real-process tests; sourced, not run.
#   KORVANE  the program under test     SAMPLE  the sample-game maker
#   KORVANE_LAYOUT_SH (environment)  the printer of the saved game's section
#            table, korvane_layout_sh in the build's tests/process
set -euo pipefail

KORVANE=$(realpath "$1")
SAMPLE=$(realpath "$2")
layout=$("${KORVANE_LAYOUT_SH:?the printer of the section table}") ||
    { echo "FAIL: no section table from $KORVANE_LAYOUT_SH" >&2; exit 1; }
eval "$layout"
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
# unchanged from save5.gam: the colony records after the held ones, and the
# ship records after the held ones with the trailer, to the end of the file.
colony_tail_at=$((colonies_offset + held_colony_count * colonies_record_size))
colony_tail_bytes=$((colonies_offset + colonies_size - colony_tail_at))
ship_tail_at=$((ships_offset + held_ship_count * ships_record_size))
ship_tail_bytes=$((save_file_size - ship_tail_at))

# True when $2 is a complete output for the input $1: the whole file's size,
# and the sections copied unchanged are the input's, the last of them ending
# the file.
is_complete_output() {
    local input=$1 output=$2
    [ "$(stat -c %s "$output")" -eq "$save_file_size" ] &&
        cmp -s -i "$colony_tail_at" -n "$colony_tail_bytes" "$input" "$output" &&
        cmp -s -i "$ship_tail_at" -n "$ship_tail_bytes" "$input" "$output"
}

# The names in a directory, one line, sorted.
names_in() { (cd "$1" && ls -A | sort | tr '\n' ' '); }
