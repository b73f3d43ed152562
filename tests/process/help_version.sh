#!/usr/bin/env bash
# --help and --version, exactly those words anywhere on the line: the usage
# or the version on standard output, status 0, and no file opened: an
# existing save6.gam stays byte for byte, and an empty directory is no
# obstacle. Other words keep the letter rule (`-h`, `help`, `lhp` run).
#   help_version.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"

dir=$work/game
fresh_game "$dir"
printf 'the old rewritten game' >"$dir/save6.gam"
mkdir "$work/empty"
for args in '--help' '--version' 'd --help' '--version lzp' 'l --help --version'; do
    for where in "$dir" "$work/empty"; do
        before=$(cd "$where" && ls -A | xargs -r md5sum)
        status=0
        # shellcheck disable=SC2086 # the words are meant to split
        (cd "$where" && exec "$KORVANE" $args </dev/null >"$work/stdout" 2>"$work/stderr") || status=$?
        what="korvane $args in $(basename "$where")"
        [ "$status" -eq 0 ] || fail "$what: exit status $status"
        [ ! -s "$work/stderr" ] || fail "$what: reported $(cat "$work/stderr")"
        case $args in
            --version*) grep -qx 'korvane [0-9][0-9.]*' "$work/stdout" || fail "$what: shown $(cat "$work/stdout")" ;;
            *) head -1 "$work/stdout" | grep -qx 'Usage: korvane \[LETTERS\]\.\.\.' &&
                grep -q '^  z  *remove space monsters$' "$work/stdout" || fail "$what: shown $(cat "$work/stdout")" ;;
        esac
        [ "$(cd "$where" && ls -A | xargs -r md5sum)" = "$before" ] || fail "$what: the files changed"
    done
    echo "ok: korvane $args: $(head -1 "$work/stdout")"
done

# The text is all they make: a full standard output is a failure, said on standard error.
for args in --help --version; do
    status=0
    (cd "$dir" && exec "$KORVANE" $args </dev/null >/dev/full 2>"$work/stderr") || status=$?
    [ "$status" -eq 1 ] && grep -qx 'fwrite: No space left on device' "$work/stderr" ||
        fail "korvane $args >/dev/full: status $status, reported $(cat "$work/stderr")"
done
echo "ok: --help and --version to a full disk fail and say so"

# Letters, not words: each of these runs (and, with no files, stops at the catalogue).
for word in -h help lhp --HELP --help=yes -version; do
    status=0
    (cd "$work/empty" && exec "$KORVANE" "$word" </dev/null >"$work/stdout" 2>"$work/stderr") || status=$?
    [ "$status" -eq 1 ] && grep -q 'Cannot open species file.' "$work/stdout" ||
        fail "korvane $word: not taken for letters (status $status)"
done
fresh_game "$dir"
(cd "$dir" && exec "$KORVANE" -h help lhp </dev/null >/dev/null 2>&1) || fail "korvane -h help lhp did not run"
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "korvane -h help lhp wrote no complete save6.gam"
echo "ok: -h, help, lhp and look-alikes are letters"
echo "help and version: all cases passed"
