#!/usr/bin/env bash
# A roll as a player passes it on. After a plain `korvane` run, `diff` names
# the seed and prints the roll code; `roll` prints it too, and writes the
# spoiler log beside the game with --log; `roll --code` on a copy of the same
# files makes the same save6.gam byte for byte; on another save5.gam or
# species.new, or as a code of a newer format, it is refused, saying why, and
# nothing is written; roll's options after "--" are refused, never taken for
# letters.
#   roll_code.sh TOOLS SAMPLE KORVANE
set -euo pipefail
TOOLS=$(realpath "$1")
SAMPLE=$(realpath "$2")
KORVANE=$(realpath "$3")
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

# The spoiler log beside the game names the same code.
"$TOOLS" roll -C "$work/theirs" --code "$code" --log spoiler.txt </dev/null >/dev/null
grep -qx "  code      $code" "$work/theirs/spoiler.txt" || fail "the log beside the game names another code"
grep -q "^  roll      seed -816, .*told, and checked: it makes this game" "$work/theirs/spoiler.txt" ||
    fail "the log beside the game does not check its roll"

# A plain korvane run on the bundled catalogue: diff finds the seed without
# being told the catalogue, and its code makes the game again.
"$TOOLS" sample --seed 7 -o "$work/plain" >/dev/null
(cd "$work/plain" && "$KORVANE" </dev/null >/dev/null)
status=0
"$TOOLS" diff "$work/plain/save5.gam" "$work/plain/save6.gam" --json >"$work/log.json" || status=$?
[ "$status" -eq 1 ] || fail "diff said $status"
found=$(python3 -c 'import json, sys; r = json.load(open(sys.argv[1]))["roll"]; print(r["known"], r["seed"], r["code"])' \
    "$work/log.json")
read -r known seed found_code <<<"$found"
[ "$known" = found ] || fail "diff did not find the roll: $found"
"$TOOLS" sample --seed 7 -o "$work/replay" >/dev/null
"$TOOLS" roll --code "$found_code" -C "$work/replay" </dev/null >/dev/null
cmp "$work/plain/save6.gam" "$work/replay/save6.gam" || fail "the code diff found ($found_code) makes another game"
"$TOOLS" diff "$work/plain/save5.gam" "$work/plain/save6.gam" >"$work/log.txt" || true
grep -qx "  code      $found_code" "$work/log.txt" || fail "diff's text names another code than its JSON"
[[ $found_code == K1.$seed.* ]] || fail "the code $found_code is not of seed $seed"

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
# Roll's own options after "--" would be korvane's letters: refused, and
# neither save6.gam nor the file named is written.
refused 2 "'--output' is one of roll's options" "$work/other" --seed -816 -- d z -s --output preview.gam
refused 2 "'--log=x' is one of roll's options" "$work/other" --seed -816 -- d --log=x
refused 2 "'-C' is one of roll's options" "$work/other" --seed 5 -- -C .
[ ! -e "$work/other/preview.gam" ] && [ ! -e "$work/preview.gam" ] || fail "a refused roll wrote preview.gam"
echo "roll codes: found, made again and refused as they should be"
