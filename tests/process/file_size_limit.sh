#!/usr/bin/env bash
# A real write that fails: the program runs with the file-size limit set
# below 208,000 bytes and SIGXFSZ ignored, so a write of save6.gam's
# temporary file fails with EFBIG. The run must report it, exit with status
# 1, leave save5.gam and an existing save6.gam byte for byte as they were (a
# missing one still missing) and leave no temporary file behind.
#   file_size_limit.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"

limited_run() {  # dir, limit in 1024-byte blocks
    (cd "$1" && trap '' XFSZ && ulimit -f "$2" && exec "$KORVANE" </dev/null >stdout 2>stderr)
}

# The limit is what makes it fail: without it the same game completes.
dir=$work/control
fresh_game "$dir"
(cd "$dir" && "$KORVANE" </dev/null >/dev/null 2>&1) || fail "the run without a limit did not complete"
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "the run without a limit wrote no complete save6.gam"

# 100 KiB cuts the output in the colony section; 200 KiB near its end.
for limit in 100 200; do
    for old in present missing; do
        dir=$work/limit-$limit-$old
        fresh_game "$dir"
        cp "$dir/save5.gam" "$work/save5.before"
        [ "$old" = present ] && printf 'the old rewritten game' >"$dir/save6.gam"
        status=0
        limited_run "$dir" "$limit" || status=$?
        what="limit ${limit} KiB, old save6.gam $old"
        [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
        grep -qx 'fwrite: File too large' "$dir/stderr" || fail "$what: report was: $(cat "$dir/stderr")"
        grep -q 'Cannot write output file.' "$dir/stdout" || fail "$what: no message on standard output"
        grep -q ' Fatal error. Cannot proceed ' "$dir/stdout" || fail "$what: no fatal text"
        cmp -s "$dir/save5.gam" "$work/save5.before" || fail "$what: save5.gam changed"
        if [ "$old" = present ]; then
            [ "$(cat "$dir/save6.gam")" = 'the old rewritten game' ] || fail "$what: the old save6.gam changed"
            expected="save5.gam save6.gam species.new stderr stdout "
        else
            expected="save5.gam species.new stderr stdout "
        fi
        [ "$(names_in "$dir")" = "$expected" ] || fail "$what: files left: $(names_in "$dir")"
        echo "ok: $what: status 1, $(cat "$dir/stderr"), files as they were"
    done
done
echo "file size limit: all cases passed"
