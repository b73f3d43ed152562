#!/usr/bin/env bash
# save6.gam and an input (save5.gam or species.new) the same file, through a
# symbolic link either way, relative or absolute, or a hard link, in small
# letters or as the game spells them: the run stops before it writes
# anything, names both files as it found them, and every name leads to its
# file as it was.
#   same_file.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"

# Each case: the input's name and the output's, as the directory spells
# them, and the link between them (the output's name onto the input,
# the input's name onto the output, absolute onto the input, or a hard link).
cases=(
    'save5.gam save6.gam to-input'
    'save5.gam save6.gam to-output'
    'save5.gam save6.gam hard'
    'species.new save6.gam to-input'
    'species.new save6.gam to-output'
    'species.new save6.gam absolute'
    'species.new save6.gam hard'
    'SPECIES.NEW SAVE6.GAM to-input'
    'SPECIES.NEW SAVE6.GAM hard'
    'SAVE5.GAM Save6.Gam absolute'
)
for case in "${cases[@]}"; do
    read -r input output link <<<"$case"
    dir=$work/game
    fresh_game "$dir"
    # The game's own spelling of its files, as the case has them.
    if [ "$input" = SPECIES.NEW ] || [ "$input" = SAVE5.GAM ]; then
        mv "$dir/save5.gam" "$dir/SAVE5.GAM"
        mv "$dir/species.new" "$dir/SPECIES.NEW"
    fi
    cp "$dir/$input" "$work/input.before"
    case $link in
        to-input) ln -s "$input" "$dir/$output" ;;
        to-output) mv "$dir/$input" "$dir/$output" && ln -s "$output" "$dir/$input" ;;
        absolute) ln -s "$dir/$input" "$dir/$output" ;;
        hard) ln "$dir/$input" "$dir/$output" ;;
    esac
    cp -a "$dir" "$work/dir.before"
    status=0
    (cd "$dir" && exec "$KORVANE" </dev/null >"$work/stdout" 2>"$work/stderr") || status=$?
    what="$output $link $input"
    [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
    expected_out=$(printf ' %s is the same file as %s \n Fatal error. Cannot proceed \n' "$output" "$input")
    [ "$(cat "$work/stdout")" = "$expected_out" ] || fail "$what: shown: $(cat "$work/stdout")"
    [ ! -s "$work/stderr" ] || fail "$what: reported $(cat "$work/stderr")"
    [ "$(names_in "$dir")" = "$(names_in "$work/dir.before")" ] || fail "$what: files now $(names_in "$dir")"
    for name in $(names_in "$dir"); do
        cmp -s "$dir/$name" "$work/dir.before/$name" || fail "$what: $name changed"
        [ "$(stat -c %F "$dir/$name")" = "$(stat -c %F "$work/dir.before/$name")" ] ||
            fail "$what: $name is no longer what it was"
    done
    cmp -s "$dir/$input" "$work/input.before" || fail "$what: $input changed"
    [ "$link" != hard ] || [ "$(stat -c %h "$dir/$input")" -eq 2 ] || fail "$what: the hard link is gone"
    rm -rf "$work/dir.before"
    echo "ok: $what: stopped with status 1, nothing written"
done
echo "same file: all cases passed"
