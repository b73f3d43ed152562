#!/usr/bin/env bash
# The README's first command. Builds everything, makes a scratch directory
# with a generated start-of-game saved game and the bundled species catalogue,
# runs Korvane there, draws the galaxy before and after into map.svg, and ends
# by showing what the run changed.
#   bash scripts/demo.sh [DIR [LETTERS...]]   DIR defaults to scratch/demo;
#   LETTERS go to korvane (e.g. "d" prints its settings); SEED=n picks another game.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# What the build needs, installed with apt-get when it is missing (as root).
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/nlohmann/json.hpp ] || need+=(nlohmann-json3-dev)
[ -f /usr/include/CLI/CLI.hpp ] || need+=(libcli11-dev)
[ -f /usr/include/openssl/evp.h ] || need+=(libssl-dev)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "The build needs: ${need[*]}. Install them (sudo apt-get install ${need[*]}) and run again." >&2
    exit 1
  fi
  echo "Installing ${need[*]} ..."
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build
echo "Building (log in build/demo-build.log) ..."
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build -j"$jobs"; } >build/demo-build.log 2>&1; then
  tail -n 40 build/demo-build.log >&2
  echo "The build failed; the whole log is build/demo-build.log." >&2
  exit 1
fi
tools=$root/build/korvane-tools
korvane=$root/build/korvane

dir=${1:-scratch/demo}
mkdir -p "$dir"
rm -f "$dir/save6.gam" "$dir/map.svg"
"$tools" sample --seed "${SEED:-1}" -o "$dir" --force

echo
echo "Running korvane in $dir:"
# Korvane waits for a key after its messages; the empty input answers every wait.
(cd "$dir" && "$korvane" "${@:2}" </dev/null)
echo

"$tools" map "$dir/save5.gam" "$dir/save6.gam" --species "$dir/species.new" -o "$dir/map.svg"
echo
# diff says 1 when the games differ, as diff(1) does.
"$tools" diff "$dir/save5.gam" "$dir/save6.gam" --species "$dir/species.new" --summary || [ $? -eq 1 ]
echo
echo "The whole spoiler log: build/korvane-tools diff $dir/save5.gam $dir/save6.gam --species $dir/species.new -v"
echo "The galaxy before and after: $dir/map.svg (open it in a browser)"
