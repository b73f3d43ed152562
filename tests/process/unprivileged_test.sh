#!/usr/bin/env bash
# One test of the suite run as an unprivileged user, where root would hide a
# refused permission: as nobody (with setpriv) when this runs as root, else
# as the user running it. It must run and pass, not be skipped.
#   unprivileged_test.sh KORVANE_TESTS FILTER
set -euo pipefail
tests=$(realpath "$1")
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    # A copy that nobody may run wherever the build lies (a clone in a
    # private home directory, or under mktemp -d).
    copy=$(mktemp -d "${TMPDIR:-/tmp}/korvane-unprivileged.XXXXXX")
    trap 'rm -rf "$copy"' EXIT
    cp "$tests" "$copy/"
    chmod -R a+rX "$copy"
    tests=$copy/${tests##*/}
fi
out=$(cd / && TMPDIR=/tmp "${as_user[@]}" "$tests" --gtest_filter="$2" 2>&1) || {
    echo "$out"
    echo "FAIL: $2 failed as user $("${as_user[@]}" id -u)" >&2
    exit 1
}
echo "$out"
grep -q '^\[  PASSED  \] 1 test' <<<"$out" || { echo "FAIL: $2 did not run" >&2; exit 1; }
! grep -q '^\[  SKIPPED \]' <<<"$out" || { echo "FAIL: $2 was skipped" >&2; exit 1; }
