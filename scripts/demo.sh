#!/usr/bin/env bash
# Builds Korvane, makes a scratch directory with a generated sample game and
# species catalogue, and runs Korvane there.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target korvane korvane-sample >/dev/null
dir=${1:-scratch/demo}
rm -rf "$dir"
./build/korvane-sample "$dir" "${SEED:-1}"
cd "$dir"
# Korvane waits for a key after its banner; the empty input answers it.
../../build/korvane "${@:2}" </dev/null
echo
cmp -s save5.gam save6.gam && echo "save6.gam is identical to save5.gam" || echo "save6.gam written: $(wc -c <save6.gam) bytes, differing from save5.gam in $(cmp -l save5.gam save6.gam | wc -l) bytes"
