#!/usr/bin/env bash
# A player's directory as the game leaves it, names in capitals: the real
# program on the real file system finds SPECIES.NEW and SAVE5.GAM, writes
# the very game a small-letter directory gives at the same clock, as
# SAVE6.GAM, through a temporary file of that spelling; an old save6 keeps its
# spelling and mode; two spellings of save5.gam stop the run; and a directory
# that may be entered but not read keeps working with small-letter names.
# KORVANE_CLOCKED is the shipped program's wiring with its clock read from
# KORVANE_CLOCK.
#   spelled_names.sh KORVANE_CLOCKED KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"
export KORVANE_CLOCK=1766577600

chmod 755 "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    KORVANE=$(for_user "$KORVANE")
fi

# run_in DIR: the program in DIR as the unprivileged user, its console to
# $work/out and $work/err; sets $status.
run_in() {
    [ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$1"
    status=0
    (cd "$1" && exec "${as_user[@]}" "$KORVANE" <"${2:-/dev/null}" >"$work/out" 2>"$work/err") || status=$?
}

reference=$work/reference
fresh_game "$reference"
run_in "$reference"
[ "$status" -eq 0 ] || fail "the small-letter run: status $status"
cp "$work/out" "$work/reference.out"

capitals() {
    fresh_game "$1"
    mv "$1/save5.gam" "$1/SAVE5.GAM"
    mv "$1/species.new" "$1/SPECIES.NEW"
}

dir=$work/capitals
capitals "$dir"
run_in "$dir"
[ "$status" -eq 0 ] || fail "capitals: status $status: $(cat "$work/err")"
[ "$(names_in "$dir")" = "SAVE5.GAM SAVE6.GAM SPECIES.NEW " ] || fail "capitals: the directory holds $(names_in "$dir")"
cmp -s "$dir/SAVE6.GAM" "$reference/save6.gam" || fail "capitals: SAVE6.GAM is not the game of the small-letter run"
cmp -s "$work/out" "$work/reference.out" || fail "capitals: the console differs from the small-letter run's"
cmp -s "$dir/SAVE5.GAM" "$reference/save5.gam" || fail "capitals: SAVE5.GAM changed"
echo "ok: capitals: SAVE6.GAM, the same game, the same console"

# The temporary file, seen while a warning waits, is spelled as the output.
dir=$work/waiting
capitals "$dir"
warning_game_in() { mv "$1/SAVE5.GAM" "$1/save5.gam" && warning_game "$1" && mv "$1/save5.gam" "$1/SAVE5.GAM"; }
warning_game_in "$dir"
mkfifo "$work/answers"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$work/answers"
run_in "$dir" "$work/answers" &
runner=$!
exec {answers}>"$work/answers"
wait_until compgen -G "$dir/SAVE6.GAM.*.tmp" >/dev/null || fail "waiting: no SAVE6.GAM.PID.tmp while the warning waits"
[ -z "$(compgen -G "$dir/save6.gam*")" ] || fail "waiting: a small-letter name appeared: $(names_in "$dir")"
printf '\n\n\n\n' >&"$answers"
exec {answers}>&-
wait "$runner"
[ "$(names_in "$dir")" = "SAVE5.GAM SAVE6.GAM SPECIES.NEW " ] || fail "waiting: the directory holds $(names_in "$dir")"
echo "ok: the temporary file is SAVE6.GAM.PID.tmp"

dir=$work/old
capitals "$dir"
printf 'the old game' >"$dir/Save6.Gam"
chmod 600 "$dir/Save6.Gam"
run_in "$dir"
[ "$status" -eq 0 ] || fail "old save6: status $status: $(cat "$work/err")"
[ "$(names_in "$dir")" = "SAVE5.GAM SPECIES.NEW Save6.Gam " ] || fail "old save6: the directory holds $(names_in "$dir")"
cmp -s "$dir/Save6.Gam" "$reference/save6.gam" || fail "old save6: Save6.Gam is not the new game"
[ "$(stat -c %a "$dir/Save6.Gam")" = 600 ] || fail "old save6: mode $(stat -c %a "$dir/Save6.Gam")"
echo "ok: an old Save6.Gam is replaced under its spelling, mode 600 kept"

dir=$work/two
capitals "$dir"
cp "$dir/SAVE5.GAM" "$dir/Save5.gam"
before=$(names_in "$dir")
run_in "$dir"
[ "$status" -eq 1 ] || fail "two spellings: status $status"
[ "$(cat "$work/err")" = "fopen: save5.gam is spelled more than one way here: SAVE5.GAM, Save5.gam; keep only one" ] ||
    fail "two spellings: standard error: $(cat "$work/err")"
[ "$(cat "$work/out")" = "Cannot open input file.
 Fatal error. Cannot proceed " ] || fail "two spellings: standard output: $(cat "$work/out")"
[ "$(names_in "$dir")" = "$before" ] || fail "two spellings: the directory holds $(names_in "$dir")"
echo "ok: two spellings of save5.gam stop the run"

# A directory the user may enter and write but not read: the listing fails,
# so the names are taken as written, as they always were, and the game is
# written. (Whether the directory's own flush after the rename can be made
# there is another matter: only the files are checked.)
dir=$work/unreadable
fresh_game "$dir"
chmod 333 "$dir"
run_in "$dir"
chmod 755 "$dir"
cmp -s "$dir/save6.gam" "$reference/save6.gam" || fail "unreadable directory: not the same game: $(cat "$work/err")"
! grep -q fopen "$work/err" || fail "unreadable directory: $(cat "$work/err")"
echo "ok: a directory that cannot be listed works with small-letter names"
echo "spelled names: all cases passed"
