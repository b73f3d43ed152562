#!/usr/bin/env bash
# Durability, as the system sees it (strace of the real program): the
# temporary file's data is synced after its last write and before the rename
# over save6.gam, and the directory is synced after the rename. The game
# moves in a few large transfers, and its length comes from fstat.
#   sync_order.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"

command -v strace >/dev/null || skip_or_fail "strace is not installed (Debian: strace)"
strace -o /dev/null true 2>/dev/null || {
    # A container may forbid tracing; the run's order of calls is then proven
    # through the file seam (FaultInjection.ACompleteRunMakesTheseCalls).
    echo "SKIPPED: this system does not allow tracing a process"
    exit 77
}

# LeakSanitizer cannot work under a tracer.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
dir=$work/game
fresh_game "$dir"
printf 'the old rewritten game' >"$dir/save6.gam"
(cd "$dir" && strace -o "$work/trace" -e trace=openat,open,read,write,pread64,lseek,fstat,newfstatat,fsync,fdatasync,close,rename,renameat,renameat2 \
    "$KORVANE" </dev/null >/dev/null 2>&1) || fail "the traced run did not complete"
is_complete_output "$dir/save5.gam" "$dir/save6.gam" || fail "the traced run wrote no complete save6.gam"

# The descriptors of save5.gam, the temporary file and the directory.
fd_of() { grep -E "^open(at)?\(.*\"$1\"" "$work/trace" | tail -1 | sed -E 's/.* = ([0-9]+)$/\1/'; }
game_fd=$(fd_of 'save5\.gam')
temp_fd=$(fd_of 'save6\.gam\.[0-9]+\.tmp')
dir_fd=$(grep -E '^openat\(AT_FDCWD, "\.", .*O_DIRECTORY' "$work/trace" | tail -1 | sed -E 's/.* = ([0-9]+)$/\1/')
[ -n "$game_fd" ] && [ -n "$temp_fd" ] && [ -n "$dir_fd" ] || fail "the trace lacks an open: $(cat "$work/trace")"

line_of() { grep -nE "$1" "$work/trace" | tail -1 | cut -d: -f1; }
last_write=$(line_of "^write\($temp_fd, ")
data_sync=$(line_of "^f(data)?sync\($temp_fd\) += 0")
rename=$(line_of '^rename(at2?)?\(.*"save6\.gam\.[0-9]+\.tmp", .*"save6\.gam"')
dir_sync=$(grep -nE "^f(data)?sync\($dir_fd\) += 0" "$work/trace" | awk -F: -v r="${rename:-0}" '$1 > r {print $1; exit}')
[ -n "$last_write" ] && [ -n "$data_sync" ] && [ -n "$rename" ] && [ -n "$dir_sync" ] ||
    fail "missing from the trace: write $last_write, sync $data_sync, rename $rename, directory sync $dir_sync"
[ "$last_write" -lt "$data_sync" ] && [ "$data_sync" -lt "$rename" ] && [ "$rename" -lt "$dir_sync" ] ||
    fail "out of order: last write at line $last_write, sync $data_sync, rename $rename, directory sync $dir_sync"
echo "ok: last write, data sync, rename, directory sync at trace lines $last_write < $data_sync < $rename < $dir_sync"

# The transfers of save5.gam and of the temporary file, while each is open.
read -r reads seeks writes < <(awk -v game="$game_fd" -v temp="$temp_fd" '
    function fd_of(line) { sub(/^[a-z0-9]+\(/, "", line); sub(/,.*/, "", line); sub(/\).*/, "", line); return line }
    /^open(at)?\(.*"save5\.gam"/ { in_game = 1; next }
    /^open(at)?\(.*"save6\.gam\.[0-9]+\.tmp"/ { in_temp = 1; next }
    /^close\(/ { if (fd_of($0) == game) in_game = 0; if (fd_of($0) == temp) in_temp = 0 }
    in_game && /^read\(/ && fd_of($0) == game { reads++ }
    in_game && /^(lseek|pread64)\(/ && fd_of($0) == game { seeks++ }
    in_temp && /^write\(/ && fd_of($0) == temp { writes++ }
    END { print reads + 0, seeks + 0, writes + 0 }' "$work/trace")
[ "$reads" -ge 1 ] && [ "$reads" -le 5 ] && [ "$writes" -ge 1 ] && [ "$writes" -le 5 ] && [ "$seeks" -eq 0 ] ||
    fail "$reads reads and $seeks seeks of save5.gam, $writes writes of the temporary file"
grep -qE "^(newfstatat|fstat)\($game_fd, " "$work/trace" || fail "save5.gam's length was not asked of fstat"
echo "ok: save5.gam read in $reads transfers, the new game written in $writes, no seek"
echo "sync order: all cases passed"
