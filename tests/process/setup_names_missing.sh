#!/usr/bin/env bash
# scripts/setup.sh on a machine that lacks some packages, made by a PATH
# without some commands and, as root, a mount namespace that hides a header
# directory: as an unprivileged user (nobody under root) it names every
# missing package on one line and stops with status 1, for the demo only the
# build's; as root it hands them all to one apt-get install, checks again,
# and stops naming what apt-get did not install.
#   setup_names_missing.sh SETUP_SH
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-setup.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
chmod 755 "$work"
# The script from a folder of its own, which any user can read.
mkdir "$work/scripts"
cp "$1" "$work/scripts/setup.sh"

# Every command of the system but the hidden ones (and apt-get, which the
# root cases fake).
hidden_commands=(cmake wine)
path=$work/path
mkdir "$path"
for dir in /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin /sbin /bin; do
    for program in "$dir"/*; do
        name=${program##*/}
        [[ " ${hidden_commands[*]} apt-get " != *" $name "* ]] || continue
        [ -e "$path/$name" ] || ln -s "$program" "$path/$name"
    done
done
chmod -R a+rX "$work"

as_user=() hide=() user=$(id -u)
mkdir "$work/empty"
# The packages each purpose misses here, in the list's order.
demo_missing="cmake" test_missing="cmake wine"
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups) user=65534
    if unshare --mount --propagation private true 2>/dev/null; then
        hide=(unshare --mount --propagation private bash -c \
            'mount --bind "$0" /usr/include/nlohmann && exec "$@"' "$work/empty")
        demo_missing="cmake nlohmann-json3-dev" test_missing="cmake nlohmann-json3-dev wine"
    fi
fi

# setup PURPOSE [AS_USER...]: the script on the lacking machine; sets status.
setup() {
    local purpose=$1
    shift
    status=0
    (cd "$work" && exec "${hide[@]}" "$@" env PATH="$path" /bin/bash scripts/setup.sh "$purpose" \
        >"$work/out" 2>"$work/err") || status=$?
}

for purpose in demo test; do
    missing=${purpose}_missing
    missing=${!missing}
    setup "$purpose" "${as_user[@]}"
    what="as user $user, the $purpose"
    [ "$status" -eq 1 ] || fail "$what: status $status: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: printed $(cat "$work/out")"
    [ "$(cat "$work/err")" = "setup.sh: the $purpose needs $missing: install them (sudo apt-get install $missing) and run again" ] ||
        fail "$what: said $(cat "$work/err")"
    echo "ok: $what: $(cat "$work/err")"
done

if [ "$(id -u)" -ne 0 ]; then
    echo "(no apt-get cases: they need root)"
    echo "setup: all cases passed"
    exit 0
fi
# As root, apt-get is called once for all of them; one that installs them
# lets the set-up go on, one that installs nothing is found out.
for installs in everything nothing; do
    {
        echo '#!/bin/bash'
        echo "echo \"\$*\" >>'$work/apt.log'"
        if [ "$installs" = everything ]; then
            # The header goes into the folder bound over the real one.
            echo "[ \"\$1\" != install ] || { ln -sf /usr/bin/cmake '$path/cmake'; : >'$work/empty/json.hpp'; }"
        fi
    } >"$path/apt-get"
    chmod 755 "$path/apt-get"
    rm -f "$path/cmake" "$work/apt.log" "$work/empty/json.hpp"
    setup demo
    [ "$(cat "$work/apt.log")" = "update -qq
install -y -qq $demo_missing" ] || fail "root, apt-get installing $installs: apt-get was called with $(cat "$work/apt.log")"
    if [ "$installs" = everything ]; then
        [ "$status" -eq 0 ] || fail "root, apt-get installing everything: status $status: $(cat "$work/err")"
        [ "$(cat "$work/out")" = "setup.sh: installing $demo_missing" ] || fail "root: printed $(cat "$work/out")"
    else
        [ "$status" -eq 1 ] || fail "root, apt-get installing nothing: status $status"
        [ "$(cat "$work/err")" = "setup.sh: still missing after apt-get install: $demo_missing" ] ||
            fail "root, apt-get installing nothing: said $(cat "$work/err")"
    fi
    echo "ok: root, apt-get installing $installs: one apt-get install of $demo_missing, status $status"
done
echo "setup: all cases passed"
