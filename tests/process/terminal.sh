#!/usr/bin/env bash
# On a terminal, each wait says what it waits for and a stop says what to do;
# anywhere else, not a byte more. The real program runs on a pseudo-terminal
# made by script(1): with standard input and output both on it, the prompts
# and the advice appear; with either one elsewhere, standard output and
# error are byte for byte those of a run with neither on a terminal.
# KORVANE_CLOCKED is the shipped program's wiring with its clock read from
# KORVANE_CLOCK.
#   terminal.sh KORVANE_CLOCKED KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"
export KORVANE_CLOCK=1766577600
command -v script >/dev/null || skip_or_fail "script(1) is not installed"

go_on='(press Enter to go on, Ctrl-C to stop; nothing has been written)'
written='(save6.gam is written: seed -816; korvane-tools roll --seed -816 makes it again; press Enter to close)'
closed='(press Enter to close; nothing has been written)'
catalogue_advice='No species.new here: korvane-tools catalogue writes the bundled catalogue into this directory.'

# on_terminal DIR COMMAND ANSWERS: COMMAND run by a shell in DIR on a
# pseudo-terminal, the lines of ANSWERS typed into it; what the terminal
# showed goes to DIR.screen, without the terminal's carriage returns. Sets
# $status to the command's.
on_terminal() {
    local dir=$1 command=$2 answers=$3 keys=$1.keys writer
    rm -f "$keys"
    mkfifo "$keys"
    # The keys stay open until the run ends: script(1) must not see the end
    # of its input and close the terminal early.
    (printf '%s' "$answers" && sleep 60) >"$keys" &
    writer=$!
    status=0
    (cd "$dir" && SHELL=/bin/bash exec script -qfec "exec $command" /dev/null <"$keys" >"$dir.typescript") ||
        status=$?
    kill "$writer" 2>/dev/null || true
    wait "$writer" 2>/dev/null || true
    tr -d '\r' <"$dir.typescript" >"$dir.screen"
}

count_of() { grep -cF -- "$1" "$2" || true; }

# The reference: neither standard input nor output on a terminal.
plain_run() {
    status=0
    (cd "$1" && exec "$KORVANE" </dev/null >"$1.out" 2>"$1.err") || status=$?
}

dir=$work/warned
fresh_game "$dir"
warning_game "$dir"
on_terminal "$dir" "$(printf '%q' "$KORVANE")" $'\n\n\n'
[ "$status" -eq 0 ] || fail "on a terminal: status $status: $(cat "$dir.screen")"
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "on a terminal: no complete save6.gam"
[ "$(count_of "$go_on" "$dir.screen")" -eq 2 ] || fail "on a terminal: not one prompt per warning: $(cat "$dir.screen")"
[ "$(count_of "$written" "$dir.screen")" -eq 1 ] || fail "on a terminal: no closing prompt: $(cat "$dir.screen")"
grep -qF "has altered your galaxy. " "$dir.screen" || fail "on a terminal: no banner"
echo "ok: on a terminal, each warning and the banner say what the wait is for"

dir=$work/no_catalogue
fresh_game "$dir"
rm "$dir/species.new"
on_terminal "$dir" "$(printf '%q' "$KORVANE")" $'\n'
[ "$status" -eq 1 ] || fail "no catalogue on a terminal: status $status"
grep -qxF "$catalogue_advice" "$dir.screen" || fail "no catalogue on a terminal: no advice: $(cat "$dir.screen")"
[ "$(count_of "$closed" "$dir.screen")" -eq 1 ] || fail "no catalogue on a terminal: no prompt: $(cat "$dir.screen")"
[ ! -e "$dir/save6.gam" ] || fail "no catalogue on a terminal: a save6.gam appeared"
echo "ok: on a terminal, a missing catalogue points to korvane-tools catalogue"

# Either standard input or output elsewhere: the texts alone, exactly.
for game in warned no_catalogue; do
    dir=$work/$game
    ref=$work/$game.ref
    rm -rf "$ref" && cp -r "$dir" "$ref" && rm -f "$ref/save6.gam"
    plain_run "$ref"
    want=$status
    for how in input output error; do
        rm -f "$dir/save6.gam"
        run=$(printf '%q' "$KORVANE") out=$(printf '%q' "$dir.out") err=$(printf '%q' "$dir.err")
        case $how in
            input) on_terminal "$dir" "$run >$out 2>$err" $'\n\n\n' ;;
            output) on_terminal "$dir" "$run </dev/null 2>$err" "" && cp "$dir.screen" "$dir.out" ;;
            error) on_terminal "$dir" "$run </dev/null >$out" "" && cp "$dir.screen" "$dir.err" ;;
        esac
        what="$game, standard $how the only stream on the terminal"
        [ "$status" -eq "$want" ] || fail "$what: status $status, not $want"
        cmp -s "$dir.out" "$ref.out" || fail "$what: standard output differs: $(cat "$dir.out")"
        cmp -s "$dir.err" "$ref.err" || fail "$what: standard error differs: $(cat "$dir.err")"
    done
done
echo "ok: with standard input or output off the terminal, the texts are byte for byte those of a plain run"
echo "terminal: all cases passed"
