#!/usr/bin/env bash
# Standard output or standard error that is save5.gam or species.new (opened
# to append or to read and write, through a symbolic or a hard link, as the
# directory spells the file): the run writes nothing at all, neither there
# nor save6.gam, says so on the other descriptor unless it is an input too,
# and stops with status 1; every input keeps its bytes. A console sent to a
# file that is no input still gets the run's texts exactly.
#   console_into_inputs.sh KORVANE_CLOCKED KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"
export KORVANE_CLOCK=1766577600

# run_into DIR REDIRECTIONS [ARGS]: the program in DIR, standard input the
# null device, with the redirections given (the other descriptors to
# DIR.out and DIR.err); prints the exit status.
run_into() {
    local dir=$1 redirections=$2 status=0
    shift 2
    rm -f "$dir.out" "$dir.err"
    (cd "$dir" && eval "exec \"\$KORVANE\" \"\$@\" </dev/null >\"$dir.out\" 2>\"$dir.err\" $redirections") ||
        status=$?
    echo "$status"
}

# Each case: how the directory is laid out (plain, capitals: SAVE5.GAM and
# SPECIES.NEW; a link or hard link made as "link NAME TARGET" / "hard NAME
# TARGET"), the redirections, what the refusal names and on which descriptor
# it is said (out, err, or none when both are inputs), and arguments.
cases=(
    'plain|>>save5.gam|standard output is save5.gam|err|'
    'plain|>>species.new|standard output is species.new|err|'
    'plain|1<>save5.gam|standard output is save5.gam|err|'
    'plain|1<>species.new|standard output is species.new|err|'
    'link console save5.gam|>>console|standard output is save5.gam|err|'
    'link console species.new|1<>console|standard output is species.new|err|'
    'hard console save5.gam|>>console|standard output is save5.gam|err|'
    'hard console species.new|1<>console|standard output is species.new|err|'
    'capitals|>>SAVE5.GAM|standard output is SAVE5.GAM|err|'
    'plain|2>>save5.gam|standard error is save5.gam|out|'
    'link console species.new|2<>console|standard error is species.new|out|'
    'plain|>>save5.gam 2>>species.new||none|'
    'plain|>>save5.gam|standard output is save5.gam|err|--help'
)
for case in "${cases[@]}"; do
    IFS='|' read -r layout redirections refusal said args <<<"$case"
    dir=$work/game
    fresh_game "$dir"
    read -r how name target <<<"$layout"
    case $how in
        capitals) mv "$dir/save5.gam" "$dir/SAVE5.GAM" && mv "$dir/species.new" "$dir/SPECIES.NEW" ;;
        link) ln -s "$target" "$dir/$name" ;;
        hard) ln "$dir/$target" "$dir/$name" ;;
    esac
    cp -a "$dir" "$work/before"
    what="$layout $redirections $args"
    # shellcheck disable=SC2086 # the arguments are words of the case
    status=$(run_into "$dir" "$redirections" $args)
    [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
    [ ! -e "$dir/save6.gam" ] || fail "$what: save6.gam written"
    for file in "$work/before"/*; do
        cmp -s "$file" "$dir/${file##*/}" || fail "$what: ${file##*/} changed"
    done
    expected_err= expected_out=
    case $said in
        err) expected_err="korvane: $refusal; nothing was written" ;;
        out) expected_out="korvane: $refusal; nothing was written" ;;
    esac
    [ "$(cat "$dir.err" 2>/dev/null)" = "$expected_err" ] || fail "$what: standard error: $(cat "$dir.err")"
    [ "$(cat "$dir.out" 2>/dev/null)" = "$expected_out" ] || fail "$what: standard output: $(cat "$dir.out")"
    rm -rf "$work/before"
    echo "ok: $what: refused, nothing written"
done

# A file that is no input, appended to or opened to read and write, directly
# or through links: the run completes and the file holds its texts exactly.
fresh_game "$work/reference"
[ "$(run_into "$work/reference" '')" -eq 0 ] || fail "the run to a plain file failed"
for layout in 'plain' 'link console notes.txt' 'hard console notes.txt'; do
    for redirections in '>>console' '1<>console'; do
        dir=$work/game
        fresh_game "$dir"
        read -r how name target <<<"$layout"
        : >"$dir/notes.txt"
        case $how in
            plain) mv "$dir/notes.txt" "$dir/console" ;;
            link) ln -s "$target" "$dir/$name" ;;
            hard) ln "$dir/$target" "$dir/$name" ;;
        esac
        what="$layout $redirections"
        [ "$(run_into "$dir" "$redirections")" -eq 0 ] || fail "$what: the run stopped: $(cat "$dir.err")"
        cmp -s "$dir/console" "$work/reference.out" || fail "$what: the console's texts differ"
        cmp -s "$dir/save6.gam" "$work/reference/save6.gam" || fail "$what: save6.gam differs"
        echo "ok: $what: complete, texts exactly"
    done
done
echo "console into inputs: all cases passed"
