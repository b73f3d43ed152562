#!/usr/bin/env bash
# Makes the README's pictures from a sample game with the programs of a build:
# docs/images/map.svg, the galaxy before and after a fixed roll (sample 1,
# letters ZA, clock 1004: players move and leave, monsters go, artifacts come),
# and docs/images/page.png, the page after that roll in headless Chromium,
# when the page is built. The test script runs it, so the pictures are this
# version's; a change shows in git status.
#   bash scripts/pictures.sh [BUILD]      BUILD defaults to build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tools=$PWD/$build/korvane-tools
[ -x "$tools" ] || { echo "pictures.sh: $tools is missing: build it first (cmake --build $build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/images

"$tools" sample --seed 1 -o "$work" >/dev/null
(cd "$work" && "$tools" roll Z A --clock 1004 </dev/null >/dev/null)
"$tools" map "$work/save5.gam" "$work/save6.gam" --species "$work/species.new" -o "$work/map.svg" 2>/dev/null
cmp -s "$work/map.svg" docs/images/map.svg || cp "$work/map.svg" docs/images/map.svg
echo "pictures.sh: docs/images/map.svg"

# The page after a roll, as the browser test leaves it (when the test ran).
shot=build-web/browser-test/page-after-roll.png
if [ -f "$shot" ]; then
    cmp -s "$shot" docs/images/page.png || cp "$shot" docs/images/page.png
    echo "pictures.sh: docs/images/page.png"
fi
