#!/usr/bin/env bash
# The run as the first process of a PID namespace (a container without an
# init), where the system shields a process from its own signals: SIGTERM,
# SIGINT, SIGHUP and SIGUSR1 sent at a warning's wait still end it, with
# status 128 + the signal, the temporary file removed and save6.gam as it
# was. Skipped where no PID namespace can be made.
#   pid_one.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"

command -v unshare >/dev/null || skip_or_fail "unshare is not installed (Debian: util-linux)"
namespace=(unshare --pid --fork)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --pid --fork)
"${namespace[@]}" true 2>/dev/null || {
    echo "SKIPPED: this system does not let the test make a PID namespace"
    exit 77
}

old=$work/old-save6.gam
printf 'the old rewritten game' >"$old"
dir=$work/game
first_child() {
    local children
    children=$(cat "/proc/$1/task/$1/children") && [ -n "$children" ] && echo "${children%% *}"
}

for sig in TERM INT HUP USR1; do
    what="SIG$sig to the first process of a PID namespace"
    fresh_game "$dir"
    warning_game "$dir"
    cp "$dir/save5.gam" "$work/save5.before"
    cp "$old" "$dir/save6.gam"
    rm -f "$work/hold" "$work/stdout" && mkfifo "$work/hold"
    exec {hold}<>"$work/hold"
    (cd "$dir" && exec "${namespace[@]}" env --default-signal "$KORVANE" <"$work/hold" >"$work/stdout" 2>"$work/stderr") &
    outer=$!
    wait_until shows_warning "$work/stdout" || fail "$what: the warning never showed"
    run=$(first_child "$outer") || fail "$what: the run is not a child of unshare"
    grep -Eq '^NSpid:.*[[:space:]]1$' "/proc/$run/status" || fail "$what: the run is not process 1 of its namespace"
    [ -n "$(temporaries_in "$dir")" ] || fail "$what: no temporary file while the run waits"
    interrupt "$what" "$sig" "$run" "$outer"
    exec {hold}>&-
    expected=$((128 + $(kill -l "$sig")))
    [ "$status" -eq "$expected" ] || fail "$what: exit status $status, expected $expected; $(cat "$work/stderr")"
    [ -z "$(temporaries_in "$dir")" ] || fail "$what: temporary file left: $(temporaries_in "$dir")"
    cmp -s "$dir/save6.gam" "$old" || fail "$what: save6.gam changed"
    cmp -s "$dir/save5.gam" "$work/save5.before" || fail "$what: save5.gam changed"
    [ ! -s "$work/stderr" ] || fail "$what: reported $(cat "$work/stderr")"
    echo "ok: $what: status $status, no temporary file, save6.gam as it was"
done
echo "pid one: all cases passed"
