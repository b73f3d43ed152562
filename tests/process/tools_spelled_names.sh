#!/usr/bin/env bash
# The tools where they default to korvane's files, in a directory as the game
# leaves it (SAVE5.GAM): roll and rolls read the files found and write what
# they give in small letters; roll writes SAVE6.GAM and never onto an input
# under its other spelling; catalogue writes SPECIES.NEW beside SAVE5.GAM
# and replaces a catalogue under the spelling found; sample keeps the
# spelling found; a name spelled two ways is refused before anything is
# written.
#   tools_spelled_names.sh TOOLS SAMPLE
source "$(dirname "$0")/common.sh"
TOOLS=$KORVANE
cd "$work"

tool() {  # tool EXPECTED_STATUS ARGS...: runs the tools, output to out and err
    local want=$1 status=0
    shift
    "$TOOLS" "$@" </dev/null >out 2>err || status=$?
    [ "$status" -eq "$want" ] || fail "korvane-tools $*: status $status, expected $want: $(cat err)"
}

fresh_game small
cp -r small capitals
mv capitals/save5.gam capitals/SAVE5.GAM
mv capitals/species.new capitals/SPECIES.NEW

# roll -C: the game of the small-letter directory, as SAVE6.GAM.
tool 0 roll --seed 17 -C small z
cp out small.out
tool 0 roll --seed 17 -C capitals z
cmp -s capitals/SAVE6.GAM small/save6.gam || fail "roll: SAVE6.GAM is not the small-letter directory's game"
[ "$(names_in capitals)" = "SAVE5.GAM SAVE6.GAM SPECIES.NEW " ] || fail "roll: capitals holds $(names_in capitals)"
grep -q '^SAVE6.GAM: SHA-256 ' out || fail "roll: the hash names another file: $(cat out)"
[ "$(sed 's/^SAVE6.GAM:/save6.gam:/' out)" = "$(cat small.out)" ] || fail "roll: the report differs: $(cat out)"
tool 1 roll --seed 17 -C capitals --output SPECIES.NEW
grep -q "SPECIES.NEW: is the same file as the input capitals/SPECIES.NEW" err ||
    fail "roll --output onto SPECIES.NEW: $(cat err)"
cmp -s capitals/SPECIES.NEW small/species.new || fail "roll --output SPECIES.NEW changed the catalogue"
echo "ok: roll -C finds SAVE5.GAM and SPECIES.NEW and writes SAVE6.GAM"

# rolls -C: the same rows as in the small-letter directory.
tool 0 rolls -C small --where 'seed>=-3' --where 'seed<=3'
cp out small.rows
tool 0 rolls -C capitals --where 'seed>=-3' --where 'seed<=3'
cmp -s out small.rows || fail "rolls: the rows differ from the small-letter directory's"
echo "ok: rolls -C reads SAVE5.GAM and SPECIES.NEW"

"$TOOLS" catalogue -o - >bundled.new
# catalogue: SPECIES.NEW beside SAVE5.GAM, species.new beside Save5.gam,
# an existing one replaced (with --force) under its spelling.
mkdir game
cp small/save5.gam game/SAVE5.GAM
tool 0 catalogue -o game
[ "$(names_in game)" = "SAVE5.GAM SPECIES.NEW " ] || fail "catalogue beside SAVE5.GAM: $(names_in game)"
cmp -s game/SPECIES.NEW bundled.new || fail "catalogue: SPECIES.NEW is not the bundled catalogue"
tool 1 catalogue -o game
grep -q "SPECIES.NEW: exists already" err || fail "catalogue over SPECIES.NEW unforced: $(cat err)"
mkdir capitalised
cp small/save5.gam capitalised/Save5.gam
printf 'my own' >capitalised/Species.New
tool 0 catalogue -o capitalised --force
[ "$(names_in capitalised)" = "Save5.gam Species.New " ] || fail "catalogue --force: $(names_in capitalised)"
cmp -s capitalised/Species.New bundled.new || fail "catalogue --force did not replace Species.New"
rm capitalised/Species.New
tool 0 catalogue -o capitalised
[ "$(names_in capitalised)" = "Save5.gam species.new " ] || fail "catalogue beside Save5.gam: $(names_in capitalised)"
echo "ok: catalogue writes SPECIES.NEW beside SAVE5.GAM and keeps a spelling found"

# sample: an existing SAVE5.GAM is refused unforced and replaced under its
# spelling with --force.
mkdir mine
printf 'my game' >mine/SAVE5.GAM
tool 1 sample -o mine
[ "$(cat mine/SAVE5.GAM)" = 'my game' ] || fail "sample replaced SAVE5.GAM unforced"
tool 0 sample -o mine --force
[ "$(names_in mine)" = "SAVE5.GAM SPECIES.NEW " ] || fail "sample --force: $(names_in mine)"
echo "ok: sample keeps the spelling of the game it replaces"

# Two spellings: refused before anything is written.
mkdir two
printf 'a' >two/SPECIES.NEW
printf 'b' >two/Species.new
cp small/save5.gam two/save5.gam
for command in "catalogue -o two --force" "rolls -C two"; do
    read -r -a args <<<"$command"
    tool 1 "${args[@]}"
    grep -q "species.new is spelled more than one way here: SPECIES.NEW, Species.new; keep only one" err ||
        fail "$command: $(cat err)"
    [ "$(names_in two)" = "SPECIES.NEW Species.new save5.gam " ] || fail "$command wrote: $(names_in two)"
done
echo "ok: two spellings of species.new are refused"
echo "tools spelled names: all cases passed"
