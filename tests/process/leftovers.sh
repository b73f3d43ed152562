#!/usr/bin/env bash
# Leftovers of killed runs: some 1,600 temporary files in the directory, of
# the old names (save6.gam.tmp, save6.gam.tmp1 ...), of other process
# numbers, and the first 1,500 names this very process would try (a
# container's recycled process numbers leave such). The run takes a free
# name, completes, and leaves every leftover as it was (another run may own
# it).
#   leftovers.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"

dir=$work/game
fresh_game "$dir"
printf 'the old rewritten game' >"$dir/save6.gam"
for k in '' $(seq 1 99); do printf 'left %s' "$k" >"$dir/save6.gam.tmp$k"; done
for pid in 1 2 300 4000 50000; do printf 'left by %s' "$pid" >"$dir/save6.gam.$pid.tmp"; done
(cd "$work" && md5sum game/save6.gam.* >leftovers.md5)

# The subshell's process number is the program's after exec: its own first
# names are taken too.
status=0
(
    cd "$dir"
    printf 'mine' >"save6.gam.$BASHPID.tmp"
    for k in $(seq 1 1499); do printf 'mine %s' "$k" >"save6.gam.$BASHPID-$k.tmp"; done
    md5sum save6.gam.* | sed 's| save6| game/save6|' >>"$work/leftovers.md5.own"
    exec "$KORVANE" </dev/null >"$work/stdout" 2>"$work/stderr"
) || status=$?
sort -u "$work/leftovers.md5" "$work/leftovers.md5.own" >"$work/all.md5"
count=$(wc -l <"$work/all.md5")
[ "$count" -ge 1600 ] || fail "only $count leftovers were made"
[ "$status" -eq 0 ] || fail "with $count leftovers: exit status $status; $(cat "$work/stderr")"
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "with $count leftovers: no complete save6.gam"
(cd "$work" && md5sum --quiet -c all.md5) || fail "a leftover changed"
left=$(find "$dir" -name 'save6.gam.*' | wc -l)
[ "$left" -eq "$count" ] || fail "$left files save6.gam.* after the run, $count before"
echo "leftovers: with $count leftovers the run completed and left them alone"
