#!/usr/bin/env bash
# The page's core against the Linux program, byte for byte: the program's own
# main compiled by Emscripten for node on the real file system
# (build-web/node/korvane.js), run on the cross-checks' table of generated
# games x letter sets x clocks, the file stops and the names spelled as the
# game spells them, must leave the same files, print the same standard output
# and error and end with the same status as the Linux korvane-clocked.
#   node_cross_check.sh LINUX_BUILD NODE_PROGRAM [SEEDS]
set -euo pipefail
linux=$(cd "$1" && pwd) node_program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") seeds=${3:-20}
work=$(dirname "$node_program")/cross-check
source "$(dirname "$0")/cross_cases.sh"
begin_cases "$seeds"
run_cases node node "$node_program"
compare_cases node
echo "node cross-check: $cases cases ($complete complete runs), $failed differences, $(($(date +%s) - start)) s"
[ "$failed" -eq 0 ] || exit 1
