#!/usr/bin/env bash
# The README's first command. Builds korvane and korvane-tools, makes a
# scratch directory with a generated start-of-game saved game and the bundled
# species catalogue, runs Korvane there, shows what the run changed, and ends
# with the name of the map of the galaxy before and after.
#   bash scripts/demo.sh [DIR [LETTERS...]]   DIR defaults to scratch/demo;
#   LETTERS go to korvane (e.g. "d" prints its settings); SEED=n picks another game.
# The demo writes only into a directory it made itself: a DIR that holds a
# saved game, a catalogue or a map the demo did not put there, under any
# spelling korvane would find (SAVE5.GAM, Species.New), is refused.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD

dir=${1:-scratch/demo}
case $dir in
/*) ;;
*) [ $# -ge 1 ] && dir=$caller/$dir || dir=$root/$dir ;;
esac
marker=$dir/.korvane-demo
if [ -e "$dir" ] && [ ! -f "$marker" ]; then
  for name in save5.gam species.new save6.gam map.svg; do
    found=$(find "$dir" -mindepth 1 -maxdepth 1 -iname "$name" -printf '%f\n' | head -n 1)
    if [ -n "$found" ]; then
      echo "demo.sh: $dir holds a $found that the demo did not make; it is left alone." >&2
      echo "Give the demo a new or empty directory (bash scripts/demo.sh DIR)." >&2
      exit 1
    fi
  done
fi

# What the build needs, installed with apt-get when it is missing (as root).
bash scripts/setup.sh demo

jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build
log=$root/build/demo-build.log
echo "Building korvane and korvane-tools on $jobs cores (the whole log: $log)"
# The build's progress, a line at each tenth of the way; the rest goes to the log.
progress() {
  local shown=-1 percent
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[\ *([0-9]+)%\] ]] || continue
    percent=${BASH_REMATCH[1]}
    if [ $((percent / 10)) -gt "$shown" ]; then
      shown=$((percent / 10))
      echo "  built $percent%"
    fi
  done
}
: >"$log"
echo "  configuring"
if ! { cmake --preset tests >>"$log" 2>&1 &&
  cmake --build build -j"$jobs" --target korvane korvane-tools 2>&1 | progress && [ "${PIPESTATUS[0]}" -eq 0 ]; }; then
  tail -n 40 "$log" >&2
  echo "The build failed; the whole log is $log" >&2
  exit 1
fi
tools=$root/build/korvane-tools
korvane=$root/build/korvane

mkdir -p "$dir"
echo "made by scripts/demo.sh, which may replace save5.gam, species.new, save6.gam and map.svg here" >"$marker"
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
# Paths in full and quoted for the shell, to paste from any directory.
q() { printf '%q' "$1"; }
echo "The whole spoiler log: $(q "$tools") diff $(q "$dir/save5.gam") $(q "$dir/save6.gam") --species $(q "$dir/species.new") -v"
echo "The galaxy before and after: $(q "$dir/map.svg") (open it in a browser)"
