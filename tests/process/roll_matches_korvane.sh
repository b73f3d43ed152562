#!/usr/bin/env bash
# `korvane-tools roll` against the real program under a fixed clock: for a
# table of games and letter sets, run korvane-clocked (the shipped program's
# wiring, its clock read from KORVANE_CLOCK) at T, and roll at clock T (and
# at the seed T gives) in a twin directory.
# Both must show the same texts on standard output (roll adding only its
# closing lines) and standard error, end with the same status, and leave the
# same files with the same bytes; the roll code printed makes the same game
# again in a third directory.
#   roll_matches_korvane.sh KORVANE_CLOCKED SAMPLE TOOLS
source "$(dirname "$0")/common.sh"
TOOLS=$(realpath "$3")

# The seed a clock gives: the low 16 bits as a signed number, remainder by 1000.
seed_of() {
    local t=$(($1 & 0xFFFF))
    ((t >= 32768)) && t=$((t - 65536))
    echo $((t % 1000))
}

# Edits to the generated game, by name.
tweak() {
    local dir=$1 how=$2
    case $how in
        plain) ;;
        warnings) # a multi-player game at the normal level: two warnings, then the run
            printf '\001' | dd of="$dir/save5.gam" bs=1 seek=39 conv=notrunc status=none
            printf '\002' | dd of="$dir/save5.gam" bs=1 seek=258 conv=notrunc status=none ;;
        seeds) # the seeds differ: fatal stop
            printf '\377' | dd of="$dir/save5.gam" bs=1 seek=602 conv=notrunc status=none ;;
        no_species) rm "$dir/species.new" ;;
        old_output) # an earlier save6.gam and a stale temporary file are there
            cp "$work/old6.gam" "$dir/save6.gam"
            echo stale >"$dir/save6.gam.tmp" ;;
        *) fail "unknown tweak $how" ;;
    esac
}

# game seed | tweak | clock | letters
cases=(
    "3|plain|1766577600|"
    "3|plain|1766577601|d"
    "5|plain|65535|l z"
    "7|plain|32768|zaho d"
    "3|plain|123456789|-s +c m"
    "9|plain|0|n t r p"
    "4|warnings|1000000|d"
    "3|seeds|42|d"
    "3|no_species|42|"
    "6|old_output|987654321|z"
)

head -c 208000 /dev/urandom >"$work/old6.gam"
answers=$work/answers
printf '\n%.0s' {1..64} >"$answers"
checked=0
for row in "${cases[@]}"; do
    IFS='|' read -r game how clock letters <<<"$row"
    read -ra words <<<"$letters"
    name="game $game, $how, clock $clock, letters '$letters'"
    ref=$work/ref
    fresh_game "$ref" "$game"
    tweak "$ref" "$how"
    (cd "$ref" && KORVANE_CLOCK=$clock "$KORVANE" "${words[@]}" \
        <"$answers" >"$work/ref.out" 2>"$work/ref.err") && ref_status=0 || ref_status=$?

    seed=$(seed_of "$clock")
    for how_chosen in "--clock $clock" "--seed $seed"; do
        twin=$work/twin
        fresh_game "$twin" "$game"
        tweak "$twin" "$how"
        # shellcheck disable=SC2086
        "$TOOLS" roll $how_chosen -C "$twin" -- "${words[@]}" <"$answers" >"$work/twin.out" 2>"$work/twin.err" &&
            twin_status=0 || twin_status=$?

        [ "$twin_status" -eq "$ref_status" ] || fail "$name, $how_chosen: status $twin_status, korvane $ref_status"
        cmp -s "$work/ref.err" "$work/twin.err" || fail "$name, $how_chosen: standard error differs"
        ref_bytes=$(stat -c %s "$work/ref.out")
        cmp -s -n "$ref_bytes" "$work/ref.out" "$work/twin.out" ||
            fail "$name, $how_chosen: standard output does not begin with korvane's"
        tail -c +$((ref_bytes + 1)) "$work/twin.out" >"$work/epilogue"
        grep -q "^Rolled with seed $seed (clock " "$work/epilogue" || fail "$name, $how_chosen: no seed line"
        grep -qF -- "korvane-tools roll --seed $seed" "$work/epilogue" || fail "$name, $how_chosen: no repeat line"
        [ "$(names_in "$ref")" = "$(names_in "$twin")" ] || fail "$name, $how_chosen: the files differ"
        if [ -f "$ref/save6.gam" ]; then
            cmp -s "$ref/save6.gam" "$twin/save6.gam" || fail "$name, $how_chosen: save6.gam differs"
        fi
        if [ "$ref_status" -eq 0 ]; then
            hash=$(sha256sum "$twin/save6.gam" | cut -c1-12)
            grep -qx "save6.gam: SHA-256 $hash (its first 12 digits)" "$work/epilogue" ||
                fail "$name, $how_chosen: the hash line does not name $hash"
            [ "$(wc -l <"$work/epilogue")" -eq 4 ] || fail "$name, $how_chosen: more than the closing lines"
            # The code it prints makes the same game again, in another directory.
            code=$(sed -n 's/^Roll code \([^ ]*\) .*/\1/p' "$work/epilogue")
            [ -n "$code" ] || fail "$name, $how_chosen: no roll code"
            again=$work/again
            fresh_game "$again" "$game"
            tweak "$again" "$how"
            "$TOOLS" roll --code "$code" -C "$again" <"$answers" >/dev/null 2>&1 ||
                fail "$name, $how_chosen: roll --code $code failed"
            cmp -s "$ref/save6.gam" "$again/save6.gam" || fail "$name, $how_chosen: roll --code $code makes another game"
        else
            [ "$(wc -l <"$work/epilogue")" -eq 2 ] || fail "$name, $how_chosen: more than the closing lines"
        fi
        checked=$((checked + 1))
    done
done
echo "roll matched korvane in $checked runs"
