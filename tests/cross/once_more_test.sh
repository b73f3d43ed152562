#!/usr/bin/env bash
# once_more: a start that ends at once, failing, with nothing printed and no
# file touched, is made once more and counted; any other run is its answer
# and is never repeated.
#   once_more_test.sh
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-once-more.XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/once_more.sh"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A program that behaves as its first argument says on its first start and
# answers "the answer" on later ones; each start is a line of $work/starts.
cat >"$work/program" <<'PROGRAM'
#!/bin/bash
echo start >>"$STARTS"
if [ "$(wc -l <"$STARTS")" -gt 1 ] && [ "$1" != silent-always ]; then echo "the answer"; exit 0; fi
case $1 in
silent | silent-always) exit 1 ;;
silent-success) exit 0 ;;
prints) echo "a wrong answer"; exit 1 ;;
complains) echo "a complaint" >&2; exit 1 ;;
writes) : >made-by-the-run; exit 1 ;;
slow) sleep 1.2; exit 1 ;;
esac
PROGRAM
chmod +x "$work/program"

# first start, starts made, status, output, restarts counted
while read -r first starts want_status want_out want_restarts; do
    rm -rf "$work/dir" "$work/restarts" "$work/starts"
    mkdir "$work/dir"
    status=0
    out=$(cd "$work/dir" && START_MOMENTS_MS=1000 STARTS=$work/starts once_more "$work/program" "$first" 2>&1) ||
        status=$?
    out=${out// /_}
    got="$(wc -l <"$work/starts") $status ${out:--} $(restarts)"
    [ "$got" = "$starts $want_status $want_out $want_restarts" ] ||
        fail "$first: starts, status, output, restarts: $got; expected $starts $want_status $want_out $want_restarts"
    echo "ok: $first: $got"
done <<'CASES'
silent 2 0 the_answer 1
silent-always 2 1 - 1
silent-success 1 0 - 0
prints 1 1 a_wrong_answer 0
complains 1 1 a_complaint 0
writes 1 1 - 0
slow 1 1 - 0
CASES
echo "once more: all cases passed"
