#!/usr/bin/env bash
# A roll code as a player passes it on: `roll` prints it, `roll --code` on a
# copy of the same files makes the same save6.gam byte for byte; on another
# save5.gam or species.new, or as a code of a newer format, it is refused,
# saying why, and nothing is written.
#   roll_code.sh TOOLS SAMPLE
set -euo pipefail
TOOLS=$(realpath "$1")
SAMPLE=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-code.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$SAMPLE" "$work/mine" 5 >/dev/null
"$TOOLS" roll -C "$work/mine" --seed -816 -- d z -s </dev/null >"$work/roll.out"
code=$(sed -n 's/^Roll code \([^ ]*\) .*/\1/p' "$work/roll.out")
[[ $code =~ ^K1\.-816\.[0-9a-f]{8}\.[0-9a-f]{8}\.D\.Z\.S-$ ]] || fail "roll printed the code '$code'"

# Another player's copy of the same files.
cp -r "$work/mine" "$work/theirs"
rm "$work/theirs/save6.gam"
"$TOOLS" roll --code "$code" -C "$work/theirs" </dev/null >"$work/again.out"
cmp "$work/mine/save6.gam" "$work/theirs/save6.gam" || fail "roll --code made another game"
grep -qF "Roll code $code " "$work/again.out" || fail "roll --code printed another code"

# Refusals: the status, the words, and no file written.
refused() {
    local want_status=$1 words=$2 dir=$3
    shift 3
    local status=0
    "$TOOLS" roll -C "$dir" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq "$want_status" ] || fail "roll $*: status $status, not $want_status"
    grep -qF -- "$words" "$work/err" || fail "roll $*: no '$words' in: $(cat "$work/err")"
    [ ! -e "$dir/save6.gam" ] || fail "roll $*: wrote save6.gam"
    [ ! -s "$work/out" ] || fail "roll $*: printed $(head -c 200 "$work/out")"
}

"$SAMPLE" "$work/other" 6 >/dev/null
refused 1 "this roll was made from another save5.gam" "$work/other" --code "$code"
cp "$work/mine/save5.gam" "$work/other/save5.gam"
printf 'X' | dd of="$work/other/species.new" bs=1 seek=3 conv=notrunc status=none
refused 1 "this roll was made from another species.new" "$work/other" --code "$code"
rm "$work/other/species.new"
refused 1 "species.new" "$work/other" --code "$code"
newer=K2${code#K1}
refused 2 "is of format version 2; these tools read version 1" "$work/other" --code "$newer"
refused 2 "is not a roll code" "$work/other" --code "-816"
refused 2 "excludes" "$work/other" --code "$code" z
refused 2 "excludes" "$work/other" --code "$code" --seed 5
echo "roll codes: made again and refused as they should be"
