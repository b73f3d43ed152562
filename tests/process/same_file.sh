#!/usr/bin/env bash
# save6.gam and save5.gam the same file, through a symbolic link either way
# or a hard link: the run stops before it writes anything, says why, and
# both names lead to the game as it was.
#   same_file.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"

expected_out=$(printf ' save6.gam is the same file as save5.gam \n Fatal error. Cannot proceed \n')
for link in 'symbolic save6.gam' 'symbolic save5.gam' hard; do
    dir=$work/game
    fresh_game "$dir"
    cp "$dir/save5.gam" "$work/save5.before"
    case $link in
        'symbolic save6.gam') ln -s save5.gam "$dir/save6.gam" ;;
        'symbolic save5.gam') mv "$dir/save5.gam" "$dir/save6.gam" && ln -s save6.gam "$dir/save5.gam" ;;
        hard) ln "$dir/save5.gam" "$dir/save6.gam" ;;
    esac
    before=$(names_in "$dir")
    status=0
    (cd "$dir" && exec "$KORVANE" </dev/null >"$work/stdout" 2>"$work/stderr") || status=$?
    what="a $link link"
    [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
    [ "$(cat "$work/stdout")" = "$expected_out" ] || fail "$what: shown: $(cat "$work/stdout")"
    [ ! -s "$work/stderr" ] || fail "$what: reported $(cat "$work/stderr")"
    [ "$(names_in "$dir")" = "$before" ] || fail "$what: files now $(names_in "$dir")"
    cmp -s "$dir/save5.gam" "$work/save5.before" || fail "$what: save5.gam changed"
    cmp -s "$dir/save6.gam" "$work/save5.before" || fail "$what: save6.gam changed"
    case $link in
        'symbolic save6.gam') [ -L "$dir/save6.gam" ] || fail "$what: the link is gone" ;;
        'symbolic save5.gam') [ -L "$dir/save5.gam" ] || fail "$what: the link is gone" ;;
        hard) [ "$(stat -c %h "$dir/save5.gam")" -eq 2 ] || fail "$what: the link is gone" ;;
    esac
    echo "ok: $what: stopped with status 1, nothing written"
done
echo "same file: all cases passed"
