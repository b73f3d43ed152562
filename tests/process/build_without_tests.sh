#!/usr/bin/env bash
# A build on a machine without GoogleTest: the configuration succeeds and
# says the tests are left out, and ctest in that build fails saying why,
# rather than pass with no test run.
#   build_without_tests.sh REPOSITORY
set -euo pipefail
repo=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-no-tests.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake -S "$repo" -B "$work" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.log" 2>&1 ||
    fail "the configuration without GoogleTest failed: $(tail -n 20 "$work/configure.log")"
grep -q "Tests left out: they need GoogleTest" "$work/configure.log" || fail "no message that the tests are left out"
status=0
ctest --test-dir "$work" --output-on-failure >"$work/ctest.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "ctest passed in a build without tests: $(cat "$work/ctest.log")"
grep -q "The tests were left out of this build" "$work/ctest.log" || fail "ctest did not say why: $(cat "$work/ctest.log")"
echo "a build without GoogleTest configures, and its ctest fails saying why"
