#!/usr/bin/env bash
# Standard input, output or error closed at start (`<&-`, `>&-`, `2>&-`, and
# all three): the run behaves exactly as with the null device in their
# place. Under a fixed clock, the status, save6.gam and whatever can still
# be seen of the console are those of the run with /dev/null; no file of the
# run ever takes the place of a closed descriptor, so the waits never read
# the saved game and the console never writes into save6.gam. Where the null
# device cannot be opened (a mount namespace with an unreadable file in its
# place), a run with standard input closed says so and stops, status 1,
# nothing opened.
# KORVANE_CLOCKED is the shipped program's wiring with its clock read from
# KORVANE_CLOCK.
#   descriptors.sh KORVANE_CLOCKED KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"
export KORVANE_CLOCK=1766577600

# run_with DIR HOW: the program in DIR under the fixed clock, its console to
# DIR.out and DIR.err, or with standard input, output, error or all three
# closed; prints the exit status.
run_with() {
    local dir=$1 how=$2 status=0
    rm -f "$dir.out" "$dir.err"
    case $how in
        null) (cd "$dir" && exec "$KORVANE" </dev/null >"$dir.out" 2>"$dir.err") || status=$? ;;
        stdin) (cd "$dir" && exec "$KORVANE" <&- >"$dir.out" 2>"$dir.err") || status=$? ;;
        stdout) (cd "$dir" && exec "$KORVANE" </dev/null >&- 2>"$dir.err") || status=$? ;;
        stderr) (cd "$dir" && exec "$KORVANE" </dev/null >"$dir.out" 2>&-) || status=$? ;;
        all) (cd "$dir" && exec "$KORVANE" <&- >&- 2>&-) || status=$? ;;
    esac
    echo "$status"
}

# complete: a game with two warnings, whose waits read standard input;
# no_species: a stop with a report on standard error.
prepare() {
    local dir=$1 game=$2
    fresh_game "$dir"
    warning_game "$dir"
    printf 'the old rewritten game' >"$dir/save6.gam"
    if [ "$game" = no_species ]; then rm "$dir/species.new"; fi
}

for game in complete no_species; do
    reference=$work/$game-null
    prepare "$reference" "$game"
    expected_status=$(run_with "$reference" null)
    if [ "$game" = complete ]; then
        [ "$expected_status" -eq 0 ] && is_complete_output "$reference/save5.gam" "$reference/save6.gam" ||
            fail "the run with /dev/null did not complete"
    else
        [ "$expected_status" -eq 1 ] && [ -s "$reference.err" ] || fail "the stop with /dev/null did not report"
    fi
    for closed in stdin stdout stderr all; do
        what="$game, $closed closed"
        dir=$work/$game-$closed
        prepare "$dir" "$game"
        status=$(run_with "$dir" "$closed")
        [ "$status" -eq "$expected_status" ] || fail "$what: exit status $status, expected $expected_status"
        [ "$(names_in "$dir")" = "$(names_in "$reference")" ] || fail "$what: files $(names_in "$dir")"
        for f in save5.gam save6.gam species.new; do
            if [ -e "$reference/$f" ]; then cmp -s "$dir/$f" "$reference/$f" || fail "$what: $f differs"; fi
        done
        if [ -e "$dir.out" ]; then cmp -s "$dir.out" "$reference.out" || fail "$what: standard output differs"; fi
        if [ -e "$dir.err" ]; then cmp -s "$dir.err" "$reference.err" || fail "$what: standard error differs"; fi
        echo "ok: $what: as with /dev/null (status $status)"
    done
done
# Without a null device: as root, in a mount namespace of its own where a file
# the unprivileged user may not open is bound over /dev/null.
if [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
    dir=$work/no-null
    prepare "$dir" complete
    chown -R 65534:65534 "$dir"
    before=$(names_in "$dir")
    : >"$work/closed-null" && chmod 000 "$work/closed-null"
    status=0
    unshare --mount --propagation private bash -c '
        mount --bind "$1" /dev/null && cd "$2" &&
        exec setpriv --reuid=65534 --regid=65534 --clear-groups "$3" <&- >"$2.out" 2>"$2.err"' \
        _ "$work/closed-null" "$dir" "$KORVANE" || status=$?
    [ "$status" -eq 1 ] || fail "no null device: exit status $status, expected 1; $(cat "$dir.err")"
    [ "$(cat "$dir.err")" = "fopen: /dev/null: Permission denied" ] || fail "no null device: reported $(cat "$dir.err")"
    [ ! -s "$dir.out" ] || fail "no null device: shown $(cat "$dir.out")"
    [ "$(names_in "$dir")" = "$before" ] && [ "$(cat "$dir/save6.gam")" = 'the old rewritten game' ] ||
        fail "no null device: files now $(names_in "$dir")"
    echo "ok: no null device: $(cat "$dir.err"), status 1, nothing touched"
else
    echo "(no case without a null device: it needs root and a mount namespace)"
fi
echo "descriptors: all cases passed"
