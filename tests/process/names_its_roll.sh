#!/usr/bin/env bash
# A plain korvane run at a terminal ends naming its roll: the last wait tells
# the seed and the one command that makes the same game again, and that
# command, run on a copy of the same files, writes the same save6.gam byte
# for byte. The run is the shipped program at the real clock, in a tmux
# window, answered key by key as a person answers it.
#   names_its_roll.sh TOOLS SAMPLE KORVANE
set -euo pipefail
TOOLS=$(realpath "$1")
SAMPLE=$(realpath "$2")
KORVANE=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-names.XXXXXX")
socket="korvane-names-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
if ! command -v tmux >/dev/null; then
    [ "${CI:-}" = true ] && fail "tmux is not installed (under CI this must not be missing)"
    echo "SKIPPED: tmux is not installed"
    exit 77
fi

"$SAMPLE" "$work/run" 5 >/dev/null
cp -r "$work/run" "$work/again"
tmux -L "$socket" new-session -d -x 200 -y 50 -c "$work/run" \
    "$(printf '%q' "$KORVANE") d z; echo \"status \$?\" >$(printf '%q' "$work/status"); sleep 60"
screen=
for _ in $(seq 100); do
    screen=$(tmux -L "$socket" capture-pane -p -J)
    grep -q 'is written: seed' <<<"$screen" && break
    tmux -L "$socket" send-keys Enter
    sleep 0.1
done
last=$(grep -o '(save6.gam is written: seed .*; press Enter to close)' <<<"$screen") ||
    fail "the last wait does not name the roll:
$screen"
[[ $last =~ ^\(save6.gam\ is\ written:\ seed\ (-?[0-9]+)\;\ (korvane-tools\ roll\ --seed\ (-?[0-9]+)\ d\ z)\ makes\ it\ again\;\ press\ Enter\ to\ close\)$ ]] ||
    fail "the last wait reads: $last"
seed=${BASH_REMATCH[1]} command=${BASH_REMATCH[2]}
[ "${BASH_REMATCH[3]}" = "$seed" ] || fail "the command's seed is not the one named: $last"
tmux -L "$socket" send-keys Enter
for _ in $(seq 50); do
    [ -s "$work/status" ] && break
    sleep 0.1
done
[ "$(cat "$work/status" 2>/dev/null)" = "status 0" ] || fail "korvane did not end after the last Enter"
echo "ok: the last wait names seed $seed and: $command"

(cd "$work/again" && "$TOOLS" ${command#korvane-tools } </dev/null >/dev/null)
cmp -s "$work/run/save6.gam" "$work/again/save6.gam" || fail "'$command' makes another game"
echo "ok: '$command' makes the same save6.gam byte for byte"
echo "names_its_roll: all cases passed"
