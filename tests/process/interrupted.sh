#!/usr/bin/env bash
# Interruptions. Every signal whose default action ends a process (SIGINT,
# SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGUSR1, SIGALRM, SIGIO, the real-time
# signals ...), sent while the run waits at a warning (its standard input a
# pipe that holds it there) and at random moments of an undisturbed run
# (SIGKILL aside, which nothing can catch): the temporary file is removed,
# save6.gam is as it was (or a complete new one, when the signal came after
# the rename), and the process ends by the signal (status 128 + its number).
# A reader of the console that leaves early (`korvane d | head -1`) is no
# reason to lose the run: it completes.
#   interrupted.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"
ulimit -c 0  # SIGQUIT's default action would leave a core file in the directory
# A sanitizer's own handlers for a crash would take these signals from the
# program; a signal sent by kill is no crash.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0
export UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0
old=$work/old-save6.gam
printf 'the old rewritten game' >"$old"

# A shell starts background jobs with SIGINT and SIGQUIT ignored, and the
# program keeps what it inherits; these start with every default.
defaults=(env --default-signal)

# The signals that end a process by default, as this system names them.
signals=()
for sig in HUP INT QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 ALRM TERM STKFLT XCPU XFSZ VTALRM PROF IO PWR SYS \
    RTMIN RTMIN+1 RTMAX; do
    kill -l "$sig" >/dev/null 2>&1 && signals+=("$sig")
done

has_temporary() { [ -n "$(temporaries_in "$1")" ]; }

check_files() {  # what, dir, had old save6.gam (1/0), allow a complete new one (1/0)
    local what=$1 dir=$2 had_old=$3 new_ok=$4
    cmp -s "$dir/save5.gam" "$work/save5.before" || fail "$what: save5.gam changed: $(cmp "$dir/save5.gam" "$work/save5.before" 2>&1; ls -la --time-style=full-iso "$dir" "$work")"
    [ -z "$(temporaries_in "$dir")" ] || fail "$what: temporary file left: $(temporaries_in "$dir")"
    if [ "$had_old" -eq 1 ] && cmp -s "$dir/save6.gam" "$old"; then
        return 0
    elif [ "$had_old" -eq 0 ] && [ ! -e "$dir/save6.gam" ]; then
        return 0
    elif [ "$new_ok" -eq 1 ] && [ -e "$dir/save6.gam" ] && is_complete_output "$dir/save5.gam" "$dir/save6.gam"; then
        return 0
    fi
    fail "$what: save6.gam is neither as it was nor a complete new one; files: $(names_in "$dir")"
}

# At the warning's wait.
dir=$work/game
for sig in "${signals[@]}"; do
    for had_old in 1 0; do
        what="SIG$sig at the warning, old save6.gam $([ $had_old -eq 1 ] && echo present || echo missing)"
        fresh_game "$dir"
        warning_game "$dir"
        cp "$dir/save5.gam" "$work/save5.before"
        [ "$had_old" -eq 1 ] && cp "$old" "$dir/save6.gam"
        rm -f "$work/hold" "$work/stdout" && mkfifo "$work/hold"
        exec {hold}<>"$work/hold"
        (cd "$dir" && exec "${defaults[@]}" "$KORVANE" <"$work/hold" >"$work/stdout" 2>"$work/stderr") &
        pid=$!
        wait_until shows_warning "$work/stdout" || fail "$what: the warning never showed"
        has_temporary "$dir" || fail "$what: no temporary file while the run waits"
        interrupt "$what" "$sig" "$pid" "$pid"
        exec {hold}>&-
        expected=$((128 + $(kill -l "$sig")))
        [ "$status" -eq "$expected" ] || fail "$what: exit status $status, expected $expected"
        check_files "$what" "$dir" "$had_old" 0
        [ ! -s "$work/stderr" ] || fail "$what: reported $(cat "$work/stderr")"
        echo "ok: $what: status $status, no temporary file, save6.gam as it was"
    done
done

# At random moments: whenever the signal lands, no temporary file is left.
fresh_game "$dir"
cp "$dir/save5.gam" "$work/save5.before"
run_us=$(undisturbed_run_us "$dir")
ended_by_signal=0 completed=0
for i in $(seq 1 60); do
    rm -f "$dir/save6.gam"
    had_old=$((i % 2))
    [ "$had_old" -eq 1 ] && cp "$old" "$dir/save6.gam"
    sig=${signals[$((i % ${#signals[@]}))]}
    (cd "$dir" && exec "${defaults[@]}" "$KORVANE" </dev/null >/dev/null 2>&1) &
    pid=$!
    pause_us $(((RANDOM * 32768 + RANDOM) % (run_us * 6 / 5 + 1)))
    kill -s "$sig" "$pid" 2>/dev/null || true
    status=0
    wait "$pid" || status=$?
    if [ "$status" -eq 0 ]; then
        completed=$((completed + 1))
    elif [ "$status" -eq $((128 + $(kill -l "$sig"))) ]; then
        ended_by_signal=$((ended_by_signal + 1))
    else
        fail "SIG$sig at a random moment: exit status $status"
    fi
    check_files "SIG$sig at a random moment ($i)" "$dir" "$had_old" 1
done
echo "ok: 60 signals at random moments within ${run_us} us: $ended_by_signal ended the run, $completed came too late;" \
    "never a temporary file left"
[ "$ended_by_signal" -gt 0 ] || fail "no signal at a random moment landed during a run"

# A reader that leaves early: standard output is a pipe whose reader takes
# one line at the first warning and goes; the run, let on, writes to the
# closed pipe and still completes.
fresh_game "$dir"
warning_game "$dir"
cp "$dir/save5.gam" "$work/save5.before"
cp "$old" "$dir/save6.gam"
rm -f "$work/hold" "$work/out" && mkfifo "$work/hold" "$work/out"
exec {hold}<>"$work/hold"
(cd "$dir" && exec "${defaults[@]}" "$KORVANE" d <"$work/hold" >"$work/out" 2>"$work/stderr") &
pid=$!
head -1 <"$work/out" >"$work/first"
printf '\n\n\n' >&"$hold"
status=0
wait "$pid" || status=$?
exec {hold}>&-
[ "$status" -eq 0 ] || fail "a reader that left early: exit status $status, expected 0"
[ -s "$work/first" ] || fail "a reader that left early read nothing"
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "a reader that left early: no complete save6.gam"
check_files "a reader that left early" "$dir" 0 1
echo "ok: a reader that left early after \"$(cat "$work/first")\": the run completed"

# Signals the parent set to be ignored stay ignored (nohup, a shell's
# background job): sent at the wait, they change nothing, and the run
# completes on Enter.
fresh_game "$dir"
warning_game "$dir"
cp "$dir/save5.gam" "$work/save5.before"
rm -f "$dir/save6.gam" "$work/hold" "$work/stdout" && mkfifo "$work/hold"
exec {hold}<>"$work/hold"
(cd "$dir" && exec env --default-signal --ignore-signal=HUP,INT,TERM "$KORVANE" <"$work/hold" >"$work/stdout" \
    2>"$work/stderr") &
pid=$!
wait_until shows_warning "$work/stdout" || fail "ignored signals: the warning never showed"
for sig in HUP INT TERM; do kill -s "$sig" "$pid"; done
sleep 0.2
kill -0 "$pid" 2>/dev/null || fail "ignored signals: the run ended on a signal it inherited ignored"
printf '\n\n\n' >&"$hold"
status=0
wait "$pid" || status=$?
exec {hold}>&-
[ "$status" -eq 0 ] || fail "ignored signals: exit status $status, expected 0"
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "ignored signals: no complete save6.gam"
echo "ok: SIGHUP, SIGINT and SIGTERM inherited ignored stayed ignored; the run completed"

# The same as a user types it.
cp "$old" "$dir/save6.gam"
(cd "$dir" && "${defaults[@]}" "$KORVANE" d </dev/null 2>/dev/null | head -1 >/dev/null; exit "${PIPESTATUS[0]}") ||
    fail "korvane d | head -1: exit status $?"
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "korvane d | head -1: no complete save6.gam"
check_files "korvane d | head -1" "$dir" 0 1
echo "interrupted: all cases passed"
