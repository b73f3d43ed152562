#!/usr/bin/env bash
# The README's table of stops against the real program: each text of its
# first column is printed by the stop the test makes for it, and each stop
# the test makes has its row. Every stop ends with the fatal line and status
# 1. The two read failures are made by strace, which fails every read of the
# file (with EIO); the read-only folder is tried as nobody under root.
#   readme_stops.sh KORVANE KORVANE_SAMPLE README
source "$(dirname "$0")/common.sh"
readme=$(realpath "$3")

# set_byte FILE OFFSET BYTE (in octal)
set_byte() { printf "\\$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
# LeakSanitizer cannot work under a tracer: a sanitizer build leaves it out there.
failing_reads() {
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        strace -o /dev/null -P "$PWD/$1" -e trace=read -e inject=read:error=EIO "${@:2}"
}
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    KORVANE=$(for_user "$KORVANE")
fi
can_trace=true
strace -o /dev/null true 2>/dev/null || can_trace=false

# The text each stop prints, and how the folder of the stop is made ($dir)
# and the program run in it.
declare -A stop_of=(
    ["Cannot open species file."]=no_catalogue
    ["Species file is too short."]=short_catalogue
    ["Cannot read species file."]=unreadable_catalogue
    ["Cannot open input file."]=no_game
    ["Input file is too short."]=short_game
    ["Cannot read input file."]=unreadable_game
    ["Cannot write output file."]=full_disk
    ["fopen: Permission denied"]=read_only_folder
    [" save6.gam is the same file as save5.gam "]=output_linked_to_game
    [" save6.gam is the same file as species.new "]=output_linked_to_catalogue
    [" At the start of a game these should match "]=played_seeds
    [" At the start of a game there should be no more than 8!!!"]=played_colonies
    ["88!!!"]=played_ships
)
no_catalogue() { rm "$dir/species.new"; run; }
short_catalogue() { truncate -s 100 "$dir/species.new"; run; }
unreadable_catalogue() { run failing_reads species.new; }
no_game() { rm "$dir/save5.gam"; run; }
short_game() { truncate -s 1000 "$dir/save5.gam"; run; }
unreadable_game() { run failing_reads save5.gam; }
# A write past the file size limit fails as one onto a full disk.
full_disk() { (ulimit -f 100 && trap '' XFSZ && run); }
read_only_folder() {
    [ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$dir"
    chmod 555 "$dir"
    run "${as_user[@]}"
}
output_linked_to_game() { ln -s save5.gam "$dir/save6.gam"; run; }
output_linked_to_catalogue() { ln -s species.new "$dir/save6.gam"; run; }
played_seeds() { set_byte "$dir/save5.gam" 264 131; run; }
played_colonies() { set_byte "$dir/save5.gam" 603 011; run; }   # 9 colonies
played_ships() { set_byte "$dir/save5.gam" "$ship_n_offset" 131; run; }  # 89 ships
# run [WRAPPER...]: the program in $dir, both streams to $dir.out
run() { (cd "$dir" && "$@" "$KORVANE" </dev/null >"$dir.out" 2>&1); }

rows=$(awk '/^## When it stops/ { on = 1; next } /^## / { on = 0 } on && /^\| `/' "$readme")
[ -n "$rows" ] || fail "no table of stops in $readme"
declare -A shown
while IFS= read -r row; do
    says=${row#|}
    says=${says%%|*}
    while IFS= read -r text; do
        text=${text:1:-1}
        stop=${stop_of[$text]:-}
        [ -n "$stop" ] || fail "the README's row '$says' names '$text', which no stop of this test prints"
        if [[ $stop == unreadable_* ]] && [ "$can_trace" = false ]; then
            skip_or_fail "'$text' is made by strace, which this system does not allow"
        fi
        dir=$work/$stop
        fresh_game "$dir"
        status=0
        "$stop" || status=$?
        out=$(cat "$dir.out")
        [ "$status" -eq 1 ] || fail "$stop: status $status: $out"
        [[ $out == *"$text"* ]] || fail "$stop: the README says '$text'; the program printed: $out"
        [ "$(tail -n 1 "$dir.out")" = " Fatal error. Cannot proceed " ] || fail "$stop: no fatal line at the end: $out"
        shown[$text]=1
        echo "ok: $stop: '$text'"
    done < <(grep -o '`[^`]*`' <<<"$says")
done <<<"$rows"
for text in "${!stop_of[@]}"; do
    [ -n "${shown[$text]:-}" ] || fail "the README has no row for '$text' (${stop_of[$text]})"
done
# The read-only folder says nothing but the failed call before the fatal line.
[ "$(cat "$work/read_only_folder.out")" = "fopen: Permission denied
 Fatal error. Cannot proceed " ] || fail "read_only_folder: $(cat "$work/read_only_folder.out")"
echo "readme stops: all rows shown"
