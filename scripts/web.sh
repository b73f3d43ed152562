#!/usr/bin/env bash
# Builds the page: the program compiled to WebAssembly (Emscripten) with the
# bundled catalogue packed by the native tools, in build-web/korvane-web/.
# Open build-web/korvane-web/index.html in a browser, or serve the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
native=${KORVANE_NATIVE_BUILD:-build}
# JOBS, as for the test command; without it, up to six compilers at once.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
[ -n "${JOBS:-}" ] || [ "$jobs" -le 6 ] || jobs=6

for tool in emcmake em++ node; do
    command -v "$tool" >/dev/null || { echo "web.sh: $tool is missing (Debian: apt-get install emscripten node-acorn)" >&2; exit 1; }
done
# Debian's Emscripten runs its optimizer on the acorn parser of node-acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ ! -f "$native/CMakeCache.txt" ]; then
    [ "$native" = build ] || { echo "web.sh: $native is not configured" >&2; exit 1; }
    cmake --preset tests
fi
cmake --build "$native" -j"$jobs" --target species_catalogue

emcmake cmake --preset page -DKORVANE_SPECIES_NEW="$PWD/$native/species.new" >/dev/null
cmake --build build-web -j"$jobs"
echo "web.sh: the page is build-web/korvane-web/index.html"
