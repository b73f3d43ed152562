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
# Only the test's own shell cleans up: a subshell that a signal ends before it
# starts the program runs the trap too, and may not know yet that it is a
# subshell ($BASHPID): the system says which process it is.
cleanup() {
    local self _
    read -r self _ </proc/self/stat
    [ "$self" != "$$" ] || rm -rf "$work"
}
trap cleanup EXIT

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

# A multi-player game at the normal level: the run shows two warnings, each
# waiting for a key, before it goes on.
warning_game() {
    local dir=$1
    printf '\001' | dd of="$dir/save5.gam" bs=1 seek=39 conv=notrunc status=none
    printf '\002' | dd of="$dir/save5.gam" bs=1 seek=258 conv=notrunc status=none
}
warning_text=' Well, you can try, but this utility is meant'

# Pauses without starting a process: a read from a pipe that never delivers.
mkfifo "$work/.never"
exec {never}<>"$work/.never"
pause_us() {
    local t
    printf -v t '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000))
    read -r -t "$t" -u "$never" _ || true
}

now_us() { echo $(($(date +%s%N) / 1000)); }

# How long an undisturbed run takes in $1, start-up included, in microseconds.
undisturbed_run_us() {
    local start
    start=$(now_us)
    for _ in 1 2 3 4 5; do
        (cd "$1" && exec "$KORVANE" </dev/null >/dev/null 2>&1) || fail "an undisturbed run did not complete"
    done
    echo $((($(now_us) - start) / 5))
}

# Waits (10 seconds at most) until the command succeeds.
wait_until() {
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 1000 ] || return 1
        pause_us 10000
    done
}

# True when process $1 has ended (a zombie not yet waited for has).
ended() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
    [[ $state == Z* ]]
}

shows_warning() { grep -q "$warning_text" "$1"; }

# Sends signal $2 to the run $3, started in the background as job $4 (the
# run itself or a process around it), and sets `status` to the job's exit
# status; fails ($1 says what) when the run has not ended 10 seconds later.
interrupt() {
    local what=$1 sig=$2 run=$3 job=$4
    kill -s "$sig" "$run"
    wait_until ended "$run" || { kill -s KILL "$run"; fail "$what: still running 10 seconds after the signal"; }
    status=0
    wait "$job" || status=$?
}

# The temporary files of runs in a directory: save6.gam.PID.tmp, save6.gam.PID-K.tmp.
temporaries_in() { compgen -G "$1/save6.gam.*.tmp" || true; }

# Copies of programs that another user runs, in a folder of the test's own
# that anyone may read: the build may lie where only its owner can look (a
# clone in a private home directory, or under mktemp -d). Each copy is taken
# with the korvane-tools beside it, which korvane-by-roll runs. Prints the
# copy's path.
for_user() {
    local program=$1 dir=$work/programs
    mkdir -p "$dir"
    chmod 755 "$work" "$dir"
    cp "$program" "$dir/"
    [ ! -f "${program%/*}/korvane-tools" ] || cp -n "${program%/*}/korvane-tools" "$dir/"
    chmod -R a+rX "$dir"
    echo "$dir/${program##*/}"
}

# Skips the test (ctest's SKIP_RETURN_CODE) outside CI; fails under CI.
skip_or_fail() {
    [ "${CI:-}" = true ] && fail "$* (under CI this must not be missing)"
    echo "SKIPPED: $*"
    exit 77
}
