#!/usr/bin/env bash
# Crashes at random moments: the program is killed with SIGKILL at a random
# moment of its run, over and over. Whenever it dies, save6.gam must be
# either the old file, byte for byte (or still missing when there was none),
# or a complete new one; save5.gam never changes. A kill in the middle of the
# output leaves a temporary file behind (save6.gam.PID.tmp: nothing can remove
# it), which the next run leaves alone.
#   killed_at_random.sh KORVANE KORVANE_SAMPLE [KILLS]
source "$(dirname "$0")/common.sh"
kills=${3:-200}

dir=$work/game
fresh_game "$dir"
cp "$dir/save5.gam" "$work/save5.before"
old=$work/old-save6.gam
printf 'the old rewritten game, any length' >"$old"

run_us=$(undisturbed_run_us "$dir")
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "an undisturbed run wrote no complete save6.gam"
echo "an undisturbed run takes about ${run_us} us; killing at random moments within $((run_us * 6 / 5)) us"

kept=0 replaced=0 left_temporary=0 i=0
# At least the requested number of kills, and more until some have landed
# both before and after the new file took save6.gam's place.
while [ "$i" -lt "$kills" ] || { [ "$kept" -eq 0 ] || [ "$replaced" -eq 0 ]; } && [ "$i" -lt $((kills * 5)) ]; do
    i=$((i + 1))
    rm -f "$dir"/save6.gam*
    had_old=$((i % 2))
    [ "$had_old" -eq 1 ] && cp "$old" "$dir/save6.gam"

    (cd "$dir" && exec "$KORVANE" </dev/null >/dev/null 2>&1) &
    pid=$!
    pause_us $(((RANDOM * 32768 + RANDOM) % (run_us * 6 / 5 + 1)))
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true

    cmp -s "$dir/save5.gam" "$work/save5.before" || fail "kill $i: save5.gam changed"
    if [ "$had_old" -eq 1 ] && cmp -s "$dir/save6.gam" "$old"; then
        kept=$((kept + 1))
    elif [ "$had_old" -eq 0 ] && [ ! -e "$dir/save6.gam" ]; then
        kept=$((kept + 1))
    elif [ -e "$dir/save6.gam" ] && is_complete_output "$dir/save5.gam" "$dir/save6.gam"; then
        replaced=$((replaced + 1))
    else
        fail "kill $i: save6.gam is neither the old file nor a complete new one ($(stat -c %s "$dir/save6.gam" 2>/dev/null || echo missing) bytes)"
    fi
    compgen -G "$dir/save6.gam.*.tmp" >/dev/null && left_temporary=$((left_temporary + 1))
done

echo "$i kills: save6.gam kept as it was $kept times, replaced whole $replaced times;" \
    "a temporary file was left $left_temporary times"
[ "$kept" -gt 0 ] && [ "$replaced" -gt 0 ] || fail "the kills never landed on both sides of the rename"

# A run after a crash leaves the crashed run's temporary file alone.
rm -f "$dir"/save6.gam*
printf 'stale' >"$dir/save6.gam.1.tmp"
(cd "$dir" && "$KORVANE" </dev/null >/dev/null 2>&1) || fail "the run after a crash did not complete"
[ "$(cat "$dir/save6.gam.1.tmp")" = stale ] || fail "the run after a crash touched the stale temporary file"
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "the run after a crash wrote no complete save6.gam"
echo "killed at random: all cases passed"
