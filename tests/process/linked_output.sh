#!/usr/bin/env bash
# save6.gam a link to a regular file elsewhere (relative, through a second
# link): the run replaces the file the links lead to, with its temporary
# beside that file, keeps that file's permission bits, and leaves both links
# as they were; the console, the status and the game are those of the same
# run with no link. A link to anything else (a device, a descriptor) is
# replaced itself, as before: the device stays whole. Run as nobody (with
# setpriv) when the test runs as root, so that root hides no refusal.
# KORVANE_CLOCKED is the shipped program's wiring with its clock read from
# KORVANE_CLOCK. With `regular-only`, the links to a regular file alone:
# `korvane-tools roll` refuses any other save6.gam before its run, as every
# tool refuses such an output.
#   linked_output.sh KORVANE_CLOCKED KORVANE_SAMPLE [regular-only]
source "$(dirname "$0")/common.sh"
export KORVANE_CLOCK=1766577600

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    KORVANE=$(for_user "$KORVANE")
    chown 65534:65534 "$work"
fi

run_in() {  # DIR: the program there, its console to DIR.out; prints the status
    local status=0
    (cd "$1" && exec "${as_user[@]}" "$KORVANE" </dev/null >"$1.out" 2>&1) || status=$?
    echo "$status"
}

# The run with no link: what every linked run must match.
fresh_game "$work/plain"
[ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$work/plain"
[ "$(run_in "$work/plain")" -eq 0 ] || fail "the plain run failed: $(cat "$work/plain.out")"

fresh_game "$work/game"
mkdir -p "$work/slots/deep"
printf 'the old rewritten game' >"$work/slots/deep/slot6.gam"
chmod 640 "$work/slots/deep/slot6.gam"
ln -s deep/slot6.gam "$work/slots/current"
ln -s ../slots/current "$work/game/save6.gam"
[ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$work/game" "$work/slots"
status=$(run_in "$work/game")
[ "$status" -eq 0 ] || fail "linked save6.gam: exit status $status: $(cat "$work/game.out")"
cmp -s "$work/game.out" "$work/plain.out" || fail "linked save6.gam: the console differs: $(cat "$work/game.out")"
cmp -s "$work/slots/deep/slot6.gam" "$work/plain/save6.gam" || fail "the linked file is not the new game"
[ "$(readlink "$work/game/save6.gam")" = ../slots/current ] || fail "save6.gam is no longer the link"
[ "$(readlink "$work/slots/current")" = deep/slot6.gam ] || fail "the second link was replaced"
[ "$(stat -c %a "$work/slots/deep/slot6.gam")" = 640 ] || fail "the linked file lost its permission bits"
[ "$(names_in "$work/slots/deep")" = 'slot6.gam ' ] || fail "left beside the file: $(names_in "$work/slots/deep")"
[ "$(names_in "$work/game")" = "$(names_in "$work/plain")" ] || fail "left in the game: $(names_in "$work/game")"
echo "ok: a linked save6.gam: the file it leads to replaced, the links kept"
if [ "${3:-}" = regular-only ]; then
    echo "linked output: all cases passed"
    exit 0
fi

# Links to what is not a regular file: the link is replaced, the file kept.
for target in /dev/null /dev/stdout; do
    fresh_game "$work/game"
    ln -s "$target" "$work/game/save6.gam"
    [ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$work/game"
    status=$(run_in "$work/game")
    [ "$status" -eq 0 ] || fail "save6.gam linked to $target: exit status $status: $(cat "$work/game.out")"
    cmp -s "$work/game.out" "$work/plain.out" || fail "save6.gam linked to $target: the console differs"
    [ ! -L "$work/game/save6.gam" ] && cmp -s "$work/game/save6.gam" "$work/plain/save6.gam" ||
        fail "save6.gam linked to $target: not replaced by the new game"
    echo "ok: save6.gam linked to $target: the link replaced by the game"
done
[ -c /dev/null ] && [ -L /dev/stdout ] || fail "a device or /dev/stdout was replaced"
echo "linked output: all cases passed"
