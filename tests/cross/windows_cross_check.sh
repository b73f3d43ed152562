#!/usr/bin/env bash
# The Windows programs against the Linux program, byte for byte: on a table
# of generated games x letter sets x clocks, korvane-clocked.exe under Wine
# must leave the same save6.gam (or none), print the same standard output and
# error and end with the same status as the Linux korvane-clocked. Then the
# shipped korvane.exe itself: a complete run over an old save6.gam, and a stop.
# A start that Wine fails, ending at once with nothing printed, is made once
# more (once_more.sh); the last line counts such restarts.
#   windows_cross_check.sh LINUX_BUILD WINDOWS_BUILD [SEEDS]
set -euo pipefail
linux=$(cd "$1" && pwd) windows=$(cd "$2" && pwd) seeds=${3:-20}
wine_run=(bash "$windows/wine-run.sh")
work=$windows/cross-check
source "$(dirname "$0")/cross_cases.sh"
source "$(dirname "$0")/once_more.sh"
begin_cases "$seeds"
export WINEPREFIX=$windows/wineprefix
"${wine_run[@]}" cmd /c exit 0 >/dev/null 2>&1  # the prefix made, if it is not there yet
# One Wine server of this prefix for every run below, ended at the end.
wineserver -k 2>/dev/null || true
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
run_cases windows once_more "${wine_run[@]}" "$windows/korvane-clocked.exe"
compare_cases windows
echo "cross-check: $cases cases ($complete complete runs), $failed differences, $(($(date +%s) - start)) s"
[ "$failed" -eq 0 ] || exit 1

# The known answers (tests/known_answers.tsv): each roll, made by the Windows
# korvane and by the Windows korvane-tools roll, gives the save6.gam whose
# SHA-256 the table holds.
answers=0
while IFS= read -r row; do
    [[ -z $row || $row == \#* ]] && continue
    # Fields apart at each tab: an empty field stays one.
    sample=$(cut -f1 <<<"$row") clock=$(cut -f2 <<<"$row") letters=$(cut -f3 <<<"$row") sha256=$(cut -f4 <<<"$row")
    read -r -a words <<<"$letters" || true
    for program in korvane roll; do
        dir=$work/known-$answers-$program
        "$linux/korvane-tools" sample --seed "$sample" -o "$dir" >/dev/null
        if [ "$program" = korvane ]; then
            (cd "$dir" && KORVANE_CLOCK=$clock once_more "${wine_run[@]}" "$windows/korvane-clocked.exe" "${words[@]}" \
                </dev/null >/dev/null 2>&1) || true
        else
            (cd "$dir" && once_more "${wine_run[@]}" "$windows/korvane-tools.exe" roll --clock "$clock" -- "${words[@]}" \
                </dev/null >/dev/null 2>&1) || true
        fi
        got=$(sha256sum "$dir/save6.gam" 2>/dev/null | cut -d' ' -f1)
        [ "$got" = "$sha256" ] || { echo "known answer: sample $sample, clock $clock, '$letters': $program.exe made ${got:-no game}" >&2; exit 1; }
    done
    answers=$((answers + 1))
done <"$(dirname "$0")/../known_answers.tsv"
[ "$answers" -gt 0 ] || { echo "known answers: no table" >&2; exit 1; }
echo "known answers: korvane.exe and korvane-tools.exe roll make the $answers games of the table"

# The rolls table with its hashes, which each worker resumes from the state
# after the start its games share (with "l", half of each game): the
# Windows tools' table, hashed by the system's own SHA-256, is the Linux one.
dir=$work/rolls
"$linux/korvane-tools" sample --seed 7 -o "$dir" >/dev/null
"$linux/korvane-tools" rolls -C "$dir" --csv l >"$work/rolls.linux" 2>/dev/null
(cd "$dir" && once_more "${wine_run[@]}" "$windows/korvane-tools.exe" rolls --csv l </dev/null 2>/dev/null) | tr -d '\r' >"$work/rolls.windows"
[ "$(wc -l <"$work/rolls.linux")" -eq 2000 ] && cmp -s "$work/rolls.linux" "$work/rolls.windows" ||
    { echo "korvane-tools.exe rolls l: not the Linux table" >&2; exit 1; }
echo "korvane-tools.exe rolls l: the Linux table, every hash alike"
# Its JSON, each row written by whichever worker makes the row the output
# waits for: the Linux text.
"$linux/korvane-tools" rolls -C "$dir" --json l >"$work/rolls-json.linux" 2>/dev/null
(cd "$dir" && once_more "${wine_run[@]}" "$windows/korvane-tools.exe" rolls --json l </dev/null 2>/dev/null) |
    tr -d '\r' >"$work/rolls-json.windows"
cmp -s "$work/rolls-json.linux" "$work/rolls-json.windows" ||
    { echo "korvane-tools.exe rolls --json l: not the Linux text" >&2; exit 1; }
echo "korvane-tools.exe rolls --json l: the Linux text"

# The shipped program: an old save6.gam replaced whole, then a stop.
dir=$work/shipped
"$linux/korvane-sample" "$dir" 5 >/dev/null
printf 'an older game' >"$dir/save6.gam"
(cd "$dir" && once_more "${wine_run[@]}" "$windows/korvane.exe" l </dev/null >out 2>err) || { echo "korvane.exe: status $?" >&2; exit 1; }
[ "$(stat -c %s "$dir/save6.gam")" -eq 208000 ] || { echo "korvane.exe left no complete save6.gam" >&2; exit 1; }
grep -q "has altered your galaxy" "$dir/out" || { echo "korvane.exe printed no banner" >&2; exit 1; }
[ "$(ls "$dir")" = "$(printf 'err\nout\nsave5.gam\nsave6.gam\nspecies.new')" ] || { echo "korvane.exe left: $(ls "$dir")" >&2; exit 1; }
rm "$dir/save5.gam"
status=0
(cd "$dir" && once_more "${wine_run[@]}" "$windows/korvane.exe" </dev/null >out 2>err) || status=$?
[ "$status" -eq 1 ] && [ "$(cat "$dir/err")" = "fopen: No such file or directory" ] ||
    { echo "korvane.exe without save5.gam: status $status, $(cat "$dir/err")" >&2; exit 1; }
echo "korvane.exe: replaces an old save6.gam whole; stops with status 1 when save5.gam is missing"

# One Enter answers one wait, as on Linux: Windows' Enter is "\r\n", which
# standard input in text mode hands over as one character. A multi-player
# game waits at its warning and at the closing banner.
dir=$work/enter
"$linux/korvane-sample" "$dir" 3 >/dev/null
printf '\001' | dd of="$dir/save5.gam" bs=1 seek=39 conv=notrunc status=none
mkfifo "$dir/keys"
(cd "$dir" && "${wine_run[@]}" "$windows/korvane.exe" <keys >out 2>&1; echo "status $?" >>out) &
exec 7>"$dir/keys"
printf '\r\n' >&7
for ((i = 0; i < 60; i++)); do grep -q 'has altered your galaxy' "$dir/out" && break; sleep 0.5; done
grep -q 'has altered your galaxy' "$dir/out" || { echo "korvane.exe: no banner after the warning's Enter" >&2; exit 1; }
sleep 2  # time to end, were the banner's wait answered too
grep -q '^status' "$dir/out" && { echo "korvane.exe: one Enter answered both waits" >&2; exit 1; }
printf '\r\n' >&7
exec 7>&-
wait
grep -q '^status 0' "$dir/out" || { echo "korvane.exe: $(tail -1 "$dir/out") after the second Enter" >&2; exit 1; }
echo "korvane.exe: one Enter for each wait"

# Ctrl+C at a wait, typed on a terminal (script(1) gives Wine one, and Wine
# turns the terminal's interrupt into the console's Ctrl+C event): the
# temporary file goes, save6.gam stays as it was, and the status is the one
# Windows gives a program ended by Ctrl+C (STATUS_CONTROL_C_EXIT, 0xC000013A,
# of which a shell sees the low byte, 58).
dir=$work/ctrl_c
"$linux/korvane-sample" "$dir" 3 >/dev/null
printf '\001' | dd of="$dir/save5.gam" bs=1 seek=39 conv=notrunc status=none
printf 'an older game' >"$dir/save6.gam"
# script(1) runs its command through $SHELL, or /bin/sh when that is unset;
# the terminal's interrupt reaches that shell too, and a shell other than
# bash dies of it at once, so the command replaces the shell with exec.
status=0
(cd "$dir" && {
    for ((i = 0; i < 120; i++)); do compgen -G 'save6.gam.*.tmp' >/dev/null && break; sleep 0.25; done
    compgen -G 'save6.gam.*.tmp' >/dev/null && echo made >../ctrl_c.made
    sleep 1  # the run is at its warning's wait
    printf '\003'
    sleep 5
} | script -qfec "exec $(printf '%q ' "${wine_run[@]}" "$windows/korvane.exe")" /dev/null >/dev/null) || status=$?
[ -f "$work/ctrl_c.made" ] || { echo "korvane.exe made no temporary file before its wait" >&2; exit 1; }
[ "$status" -eq 58 ] || { echo "korvane.exe after Ctrl+C: status $status" >&2; exit 1; }
[ "$(cat "$dir/save6.gam")" = "an older game" ] || { echo "korvane.exe after Ctrl+C: save6.gam changed" >&2; exit 1; }
! compgen -G "$dir/save6.gam.*" >/dev/null || { echo "korvane.exe after Ctrl+C left $(ls "$dir")" >&2; exit 1; }
echo "korvane.exe: Ctrl+C at a wait removes the temporary file and leaves save6.gam as it was"

# On a console (script(1) gives Wine a terminal, which Wine makes the
# program's console), each wait says what it waits for, as on Linux. Wine
# draws the console with cursor moves: a move one column right stands for a
# blank, and the other controls are left out before the texts are looked for.
dir=$work/prompts
"$linux/korvane-sample" "$dir" 3 >/dev/null
printf '\001' | dd of="$dir/save5.gam" bs=1 seek=39 conv=notrunc status=none
(cd "$dir" && {
    for ((i = 0; i < 120; i++)); do compgen -G 'save6.gam.*.tmp' >/dev/null && break; sleep 0.25; done
    sleep 1  # the run is at its warning's wait
    printf '\r'
    for ((i = 0; i < 120; i++)); do [ -f save6.gam ] && break; sleep 0.25; done
    sleep 1  # the run is at the banner's wait
    printf '\r'
    sleep 3
} | script -qfec "exec $(printf '%q ' "${wine_run[@]}" "$windows/korvane.exe")" /dev/null >"$work/prompts.screen") ||
    { echo "korvane.exe on a console: status $?" >&2; exit 1; }
screen=$(sed -e 's/\x1b\[1C/ /g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$work/prompts.screen")
grep -qF '(press Enter to go on, Ctrl-C to stop; nothing has been written)' <<<"$screen" ||
    { echo "korvane.exe on a console did not show the warning's prompt: $screen" >&2; exit 1; }
# The last wait names the run's seed and the command that makes the game
# again: a line the console may wrap.
last='\(save6\.gam is written: seed (-?[0-9]+); korvane-tools roll --seed (-?[0-9]+) makes it again; press Enter to close\)'
[[ $(tr -d '\n' <<<"$screen") =~ $last ]] && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] ||
    { echo "korvane.exe on a console did not name its roll at the last wait: $screen" >&2; exit 1; }
[ "$(stat -c %s "$dir/save6.gam")" -eq 208000 ] || { echo "korvane.exe on a console left no complete save6.gam" >&2; exit 1; }
echo "korvane.exe: on a console, each wait says what it waits for"
[ ! -f "$work/restarts" ] || cat "$work/restarts"
echo "windows cross-check: passed, $(restarts) Wine restarts"
