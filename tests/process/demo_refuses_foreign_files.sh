#!/usr/bin/env bash
# scripts/demo.sh pointed at a player's directory: a save5.gam, species.new,
# save6.gam or map.svg it did not make itself, under any spelling korvane
# would find (SAVE5.GAM, Species.New), a dangling link too, makes it stop
# before it builds or writes anything, every file left as it was. A relative
# DIR is the caller's, not the repository's.
#   demo_refuses_foreign_files.sh REPOSITORY
set -euo pipefail
repo=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for name in save5.gam species.new save6.gam map.svg SAVE5.GAM Species.New link; do
    dir=$work/$name
    mkdir -p "$dir"
    if [ "$name" = link ]; then
        ln -s "$work/nowhere" "$dir/save6.gam"
    else
        printf 'a game of my own' >"$dir/$name"
    fi
    status=0
    (cd "$work" && timeout 30 bash "$repo/scripts/demo.sh" "$name" >"$work/out" 2>"$work/err") || status=$?
    [ "$status" -eq 1 ] || fail "$name: exit status $status, expected 1: $(cat "$work/err")"
    grep -q "the demo did not make; it is left alone" "$work/err" || fail "$name: $(cat "$work/err")"
    ! grep -q Building "$work/out" || fail "$name: the demo built before it refused"
    if [ "$name" = link ]; then
        [ -L "$dir/save6.gam" ] && [ ! -e "$work/nowhere" ] || fail "the dangling link was followed or replaced"
        expected="save6.gam"
    else
        [ "$(cat "$dir/$name")" = 'a game of my own' ] || fail "$name was changed"
        expected=$name
    fi
    [ "$(ls -A "$dir")" = "$expected" ] || fail "$name: the demo wrote into the directory: $(ls -A "$dir")"
done
echo "demo.sh refuses directories it did not make"
