#!/usr/bin/env bash
# Makes the README's pictures from a sample game with the programs of a build:
# docs/images/map.svg, the galaxy before and after a fixed roll (sample 1,
# letters ZA, clock 1004: players move and leave, monsters go, artifacts come),
# and docs/images/page.png, the page after that roll in headless Chromium,
# when the browser test has run. The test script makes them in build/pictures
# at every run, from this version; run it with no folder to refresh the
# README's copies in docs/images.
#   bash scripts/pictures.sh [BUILD [FOLDER]]   BUILD defaults to build, FOLDER to docs/images
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} out=${2:-docs/images}
tools=$PWD/$build/korvane-tools
[ -x "$tools" ] || { echo "pictures.sh: $tools is missing: build it first (cmake --build $build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

"$tools" sample --seed 1 -o "$work" >/dev/null
(cd "$work" && "$tools" roll Z A --clock 1004 </dev/null >/dev/null)
"$tools" map "$work/save5.gam" "$work/save6.gam" --species "$work/species.new" -o "$work/map.svg" 2>/dev/null
cmp -s "$work/map.svg" "$out/map.svg" || cp "$work/map.svg" "$out/map.svg"
echo "pictures.sh: $out/map.svg"

# The page after a roll, as the browser test leaves it (when the test ran).
shot=build-web/browser-test/page-after-roll.png
if [ -f "$shot" ]; then
    cmp -s "$shot" "$out/page.png" || cp "$shot" "$out/page.png"
    echo "pictures.sh: $out/page.png"
fi
