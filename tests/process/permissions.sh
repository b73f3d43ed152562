#!/usr/bin/env bash
# The new save6.gam keeps the permission bits of the one it replaces, and its
# group where the user may set it; where not, it stays in the user's own
# group, which is given none of the old group's access. Run as an
# unprivileged user, since root would hide a refused change: as nobody (with
# setpriv) when the test runs as root, else as the user running it. With no
# old save6.gam: new-file permissions.
#   permissions.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"

chmod 755 "$work"
umask 022
if [ "$(id -u)" -eq 0 ]; then
    user=65534 own_group=65534 member_group=4242 other_group=4343
    as_user=(setpriv --reuid="$user" --regid="$own_group" --groups="$member_group")
else
    user=$(id -u) own_group=$(id -g) other_group=0
    member_group=$(id -G | tr ' ' '\n' | grep -vx "$own_group" | head -1 || true)
    as_user=()
fi

run_case() {  # what, mode of the old save6.gam (or none), its group, expected mode, expected group
    local what=$1 mode=$2 group=$3 want_mode=$4 want_group=$5 dir=$work/game status=0 got
    fresh_game "$dir"
    if [ "$mode" != none ]; then
        printf 'the old rewritten game' >"$dir/save6.gam"
        if [ "$(id -u)" -eq 0 ]; then chown "$user:$group" "$dir/save6.gam"; else chgrp "$group" "$dir/save6.gam"; fi
        chmod "$mode" "$dir/save6.gam"
    fi
    if [ "$(id -u)" -eq 0 ]; then
        chown "$user:$own_group" "$dir" "$dir/save5.gam" "$dir/species.new"
    fi
    (cd "$dir" && exec "${as_user[@]}" "$KORVANE" </dev/null >/dev/null 2>"$work/stderr") || status=$?
    [ "$status" -eq 0 ] || fail "$what: exit status $status; $(cat "$work/stderr")"
    is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "$what: no complete save6.gam"
    got=$(stat -c '%a %g' "$dir/save6.gam")
    [ "$got" = "$want_mode $want_group" ] ||
        fail "$what: save6.gam has mode and group $got, expected $want_mode $want_group"
    echo "ok: $what: mode and group $got"
}

run_case "a private game (0600)" 600 "$own_group" 600 "$own_group"
run_case "a read-only game (0444)" 444 "$own_group" 444 "$own_group"
run_case "no old save6.gam" none - 644 "$own_group"
if [ -n "$member_group" ]; then
    run_case "a group game (0660, a group of the user's)" 660 "$member_group" 660 "$member_group"
else
    echo "(no group game case: the user running the test is in no second group)"
fi
if [ "$(id -u)" -eq 0 ]; then
    # Only root can give the user's file a group the user is not in.
    run_case "a game of a group the user is not in (0640)" 640 "$other_group" 600 "$own_group"
fi
echo "permissions: all cases passed"
