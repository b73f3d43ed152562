#!/usr/bin/env bash
# The new save6.gam keeps the permission bits of the one it replaces, and its
# group where the user may set it; where not, it stays in the user's own
# group, which is given none of the old group's access. Run as an
# unprivileged user, since root would hide a refused change: as nobody (with
# setpriv) when the test runs as root, else as the user running it. With no
# old save6.gam: new-file permissions. Run as root in a player's directory
# (sudo), the new save6.gam stays the player's, owner and group. In a
# directory the user may write but not read (0300), which cannot be flushed
# after the rename, the run says the game is written and may not survive a
# power cut, status 1.
#   permissions.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"

chmod 755 "$work"
umask 022
if [ "$(id -u)" -eq 0 ]; then
    user=65534 own_group=65534 member_group=4242 other_group=4343
    as_user=(setpriv --reuid="$user" --regid="$own_group" --groups="$member_group")
    KORVANE=$(for_user "$KORVANE")
else
    user=$(id -u) own_group=$(id -g) other_group=0
    member_group=$(id -G | tr ' ' '\n' | grep -vx "$own_group" | head -1 || true)
    as_user=()
fi

# what, mode of the old save6.gam (or none), its group, expected mode, expected
# group, and "root" to run as root (the owner then checked too)
run_case() {
    local what=$1 mode=$2 group=$3 want_mode=$4 want_group=$5 dir=$work/game status=0 got
    local runner=("${as_user[@]}") format='%a %g' want="$4 $5"
    if [ "${6:-}" = root ]; then runner=() format='%a %u %g' want="$4 $user $5"; fi
    fresh_game "$dir"
    if [ "$mode" != none ]; then
        printf 'the old rewritten game' >"$dir/save6.gam"
        if [ "$(id -u)" -eq 0 ]; then chown "$user:$group" "$dir/save6.gam"; else chgrp "$group" "$dir/save6.gam"; fi
        chmod "$mode" "$dir/save6.gam"
    fi
    if [ "$(id -u)" -eq 0 ]; then
        chown "$user:$own_group" "$dir" "$dir/save5.gam" "$dir/species.new"
    fi
    (cd "$dir" && exec "${runner[@]}" "$KORVANE" </dev/null >/dev/null 2>"$work/stderr") || status=$?
    [ "$status" -eq 0 ] || fail "$what: exit status $status; $(cat "$work/stderr")"
    is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "$what: no complete save6.gam"
    got=$(stat -c "$format" "$dir/save6.gam")
    [ "$got" = "$want" ] || fail "$what: save6.gam has mode (owner) and group $got, expected $want"
    echo "ok: $what: mode (owner) and group $got"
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
dir=$work/game
fresh_game "$dir"
printf 'the old rewritten game' >"$dir/save6.gam"
[ "$(id -u)" -ne 0 ] || chown -R "$user:$own_group" "$dir"
chmod 300 "$dir"
status=0
(cd "$dir" && exec "${as_user[@]}" "$KORVANE" </dev/null >"$work/stdout" 2>"$work/stderr") || status=$?
chmod 700 "$dir"
what="a directory the user may write but not read (0300)"
[ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "$what: no complete save6.gam"
# The directory cannot be opened to be flushed: the report names the open.
[ "$(cat "$work/stderr")" = "open: Permission denied" ] || fail "$what: reported $(cat "$work/stderr")"
[ "$(tail -n 1 "$work/stdout")" = " save6.gam is written, but may not survive a power cut " ] ||
    fail "$what: shown at the end: $(tail -c 200 "$work/stdout")"
! grep -q "Cannot write output file" "$work/stdout" || fail "$what: the run says it could not write the game"
[ -z "$(temporaries_in "$dir")" ] || fail "$what: temporary file left: $(temporaries_in "$dir")"
echo "ok: $what: status 1, $(cat "$work/stderr"), the new game in place and said so"

if [ "$(id -u)" -eq 0 ]; then
    run_case "root in a player's directory (0640, a group of the player's)" 640 "$member_group" 640 "$member_group" root
fi
echo "permissions: all cases passed"
