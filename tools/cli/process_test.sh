#!/usr/bin/env bash
# korvane-tools as a process, against what a hostile or careless command line
# gives it: directories, FIFOs and devices for files, huge and sparse files,
# full disks and full pipes, file-size limits, links at output names, usage
# mistakes. Every case runs under a time bound, so a tool that blocks fails
# the case instead of hanging the suite.
#   process_test.sh KORVANE_TOOLS KORVANE_SAMPLE KORVANE
set -euo pipefail

TOOL=$(realpath "$1")
SAMPLE=$(realpath "$2")
KORVANE=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-tools-process.XXXXXX")
mounts=()
clean_up() {
    local m
    for m in "${mounts[@]}"; do umount "$m"; done
    rm -rf "$work"
}
trap clean_up EXIT
cd "$work"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The time bound tells a tool that blocks from one that works: generous, as a
# sanitizer build on a busy machine is slow, and no case's time is a claim.
bound=60

# expect STATUS NEEDLE COMMAND...: runs the tool with COMMAND under a time
# bound, standard input from /dev/null unless redirected by the caller; the
# exit status must be STATUS and standard error must hold NEEDLE (when not
# empty) and never a C++ runtime abort.
expect() {
    local want=$1 needle=$2
    shift 2
    local status=0
    timeout "$bound" "$TOOL" "$@" >out 2>err </dev/null || status=$?
    check_run "$want" "$needle" "$*" "$status"
}

check_run() {
    local want=$1 needle=$2 what=$3 status=$4
    [ "$status" -eq "$want" ] || fail "$what: exit status $status, expected $want; stderr: $(head -c 300 err)"
    if [ -n "$needle" ] && ! grep -qF -- "$needle" err; then fail "$what: stderr lacks '$needle': $(head -c 300 err)"; fi
    if grep -qE 'terminate|what\(\)|Aborted' err; then fail "$what: an exception escaped: $(head -c 300 err)"; fi
}

"$TOOL" sample --seed 4 -o game >/dev/null
cp game/save5.gam before.gam
"$TOOL" species unpack game/species.new -o good.json
mkdir adir
mkfifo fifo

# ---- Inputs that are not regular files: refused at once, never read ------
for input in adir fifo /dev/zero /dev/urandom; do
    case $input in
    adir) kind="is a directory" ;;
    fifo) kind="is a named pipe" ;;
    *) kind="is a character device" ;;
    esac
    expect 1 "$input: $kind" show "$input"
    expect 1 "$input: $kind" show --json "$input"
    expect 2 "$input: $kind" diff "$input" before.gam
    expect 2 "$input: $kind" diff before.gam "$input"
    expect 2 "$input: $kind" diff before.gam before.gam --species "$input"
    expect 1 "$input: $kind" map "$input"
    expect 1 "$input: $kind" map before.gam "$input" -o map.svg
    expect 1 "$input: $kind" species unpack "$input"
    expect 1 "$input: $kind" species pack "$input" -o packed.new
done
[ ! -e map.svg ] && [ ! -e packed.new ] || fail "a refused input left an output behind"
expect 1 "missing.gam: cannot open: No such file or directory" show missing.gam

# ---- Inputs read no further than needed ----------------------------------
# A 3 GiB sparse file: the 208,000 bytes of a game are read, nothing more
# (the peak of resident memory proves it; reading it whole would take
# gigabytes; a sanitizer build takes some tens of megabytes of its own).
truncate -s 3G sparse.gam
peak_kib() {  # COMMAND...: runs it; prints its status and its peak resident memory in KiB
    python3 -c '
import resource, subprocess, sys
status = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=open("err", "w"), timeout=60).returncode
print(status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
}
read -r status peak < <(peak_kib "$TOOL" show sparse.gam)
check_run 0 "" "show of a 3 GiB sparse file" "$status"
[ "$peak" -lt 300000 ] || fail "show of a 3 GiB sparse file took $peak KiB of memory"
# A JSON catalogue above the size cap is refused by its size alone.
truncate -s 50M huge.json
expect 1 "huge.json: 52,428,800 bytes; at most 1,048,576 are read" species pack huge.json -o packed.new
# A million species in a text under the cap is refused quickly too.
python3 -c 'import sys; sys.stdout.write("{\"species\": [" + ",".join(["{}"] * 300000) + "]}")' >many.json
expect 1 "the catalogue holds 300000 species; it must hold exactly 20" species pack many.json -o packed.new
# Hostile JSON: deep nesting, huge numbers, keys given twice, huge names.
python3 -c 'print("{\"species\": " + "[" * 80000 + "]" * 80000 + "}")' >deep.json
expect 1 "nested more than 16 deep" species pack deep.json -o packed.new
echo '{"species": 1e400}' >overflow.json
expect 1 "overflow.json: cannot be read: " species pack overflow.json -o packed.new
echo '{"species": [], "species": []}' >twice.json
expect 1 "the field \"species\" is given twice in one object" species pack twice.json -o packed.new
python3 -c '
import json, sys
doc = json.load(open("good.json"))
doc["species"][3]["name"] = "N" * 500000
json.dump(doc, open("longname.json", "w"))'
expect 1 "species 3 (\"NNNN" species pack longname.json -o packed.new
[ "$(wc -c <err)" -lt 2000 ] || fail "a long name was echoed: $(wc -c <err) bytes of messages"
[ ! -e packed.new ] || fail "a refused catalogue was written"

# ---- Standard input and standard output as "-" ---------------------------
status=0
timeout "$bound" "$TOOL" show - <before.gam >out 2>err || status=$?
check_run 0 "" "show - from standard input" "$status"
grep -q '^Saved game "Sample galaxy 4"' out || fail "show - did not read the game from standard input"
status=0
timeout "$bound" "$TOOL" species pack - -o - <good.json >packed.out 2>err || status=$?
check_run 0 "" "species pack - -o -" "$status"
cmp -s packed.out game/species.new || fail "pack - -o - did not write the catalogue to standard output"
status=0
timeout "$bound" "$TOOL" species unpack - <game/species.new >unpacked.out 2>err || status=$?
check_run 0 "" "species unpack -" "$status"
cmp -s unpacked.out good.json || fail "unpack - differs from unpacking the file"

# ---- Output that cannot be written --------------------------------------
# Standard output on a full device: reported, status 1, for every subcommand.
mkdir full-roll && cp game/save5.gam game/species.new full-roll/
for args in "show before.gam" "show --json before.gam" "map before.gam" "species unpack game/species.new" \
    "catalogue -o -" "--help" "--version" "rolls -C game --limit 3" "sample -o full-sample" \
    "roll -C full-roll --seed 5"; do
    status=0
    # shellcheck disable=SC2086
    timeout "$bound" "$TOOL" $args >/dev/full 2>err </dev/null || status=$?
    check_run 1 "standard output: cannot write: No space left on device" "$args >/dev/full" "$status"
done
# (roll, the last: its run has written the game, and it says so)
grep -q "; save6.gam is written" err || fail "roll >/dev/full did not say the game is written: $(cat err)"
# So does a command whose files are written before it tells of them: they
# are there, whole.
for made in "sample -o told-sample|told-sample/save5.gam and told-sample/species.new are written" \
    "catalogue -o told-catalogue|told-catalogue/species.new is written"; do
    args=${made%%|*}
    status=0
    # shellcheck disable=SC2086
    timeout "$bound" "$TOOL" $args >/dev/full 2>err </dev/null || status=$?
    check_run 1 "No space left on device; ${made#*|}" "$args >/dev/full" "$status"
    dir=${args##* }
    cmp -s "$dir/species.new" game/species.new || fail "$args >/dev/full: its species.new is not the bundled one"
done
[ "$(stat -c %s told-sample/save5.gam)" -eq 208000 ] || fail "sample >/dev/full: its save5.gam is not whole"
status=0
timeout "$bound" "$TOOL" diff before.gam game/save5.gam >/dev/full 2>err || status=$?
check_run 2 "standard output: cannot write" "diff >/dev/full" "$status"
# Standard error on a full device: a note that cannot be written fails the run.
status=0
timeout "$bound" "$TOOL" map before.gam -o noted.svg 2>/dev/full >out || status=$?
[ "$status" -eq 1 ] || fail "map's note to a full standard error: exit status $status, expected 1"
# A reader that leaves: the tool ends quietly by SIGPIPE, as Unix tools do.
python3 -c 'import sys; sys.stdout.buffer.write((b"abc" * 70000)[:208000])' >noise.gam
status=0
(timeout "$bound" "$TOOL" diff --json before.gam noise.gam 2>err | head -c 10 >/dev/null; exit "${PIPESTATUS[0]}") || status=$?
[ "$status" -eq 141 ] || fail "diff into a pipe closed early: exit status $status, expected 141 (SIGPIPE)"
[ ! -s err ] || fail "diff into a pipe closed early said: $(head -c 300 err)"
# A standard descriptor closed at start holds the null device, so no file
# takes its place; a command whose output (or input -) it is refuses it
# before writing anything, with the status of its other output failures. An
# output to a file and roll, which runs korvane on its console, go on.
# closed_run CLOSED COMMAND...: the tool with standard input, output or error
# closed, the others to in/out/err; prints the exit status.
closed_run() {
    local closed=$1 status=0
    shift
    case $closed in
        stdin) timeout "$bound" "$TOOL" "$@" <&- >out 2>err || status=$? ;;
        stdout) timeout "$bound" "$TOOL" "$@" </dev/null >&- 2>err || status=$? ;;
        stderr) timeout "$bound" "$TOOL" "$@" </dev/null >out 2>&- || status=$? ;;
    esac
    echo "$status"
}
mkdir closed
cp game/save5.gam game/species.new closed/
: >err
while IFS='|' read -r closed want needle args; do
    # shellcheck disable=SC2086
    status=$(closed_run "$closed" $args)
    check_run "$want" "$needle" "$args with $closed closed" "$status"
done <<'CASES'
stdout|1|korvane-tools: standard output is closed|show before.gam
stdout|1|standard output is closed|species unpack game/species.new -o -
stdout|1|/dev/stdout: standard output is closed|map before.gam -o /dev/stdout
stdout|1|/proc/self/fd/1: standard output is closed|species pack good.json -o /proc/self/fd/1
stdout|1|standard output is closed|catalogue -o -
stdout|1|standard output is closed|catalogue -o closed/made
stdout|1|standard output is closed|sample -o closed/sample
stdout|1|standard output is closed|rolls -C closed
stdout|2|standard output is closed|diff before.gam game/save5.gam
stdout|1|standard output is closed|--version
stdin|1|korvane-tools: standard input is closed|species pack - -o closed/packed.new
stdin|1|/dev/stdin: standard input is closed|show /dev/stdin
stderr|1||species unpack game/species.new -o /dev/stderr
stdout|0||map before.gam -o closed/map.svg
stdout|0||roll -C closed --clock 1766577600 z
CASES
[ ! -e closed/made ] && [ ! -e closed/sample ] && [ ! -e closed/packed.new ] ||
    fail "a command refused for a closed descriptor wrote: $(ls closed)"
grep -q '<svg' closed/map.svg || fail "map -o a file with standard output closed did not write it"
"$TOOL" roll -C closed --clock 1766577600 --output by-null.gam z </dev/null >/dev/null
cmp -s closed/save6.gam closed/by-null.gam || fail "roll with standard output closed made another game"
# A write refused by a file-size limit leaves the old file whole, and no
# temporary file beside it (1 KiB is less than a catalogue's 1,420 bytes).
mkdir limited
printf 'the good old catalogue' >limited/species.new
status=0
(ulimit -f 1 && timeout "$bound" "$TOOL" species pack good.json -o limited/species.new >out 2>err) || status=$?
check_run 1 "limited/species.new: cannot write: File too large" "pack under ulimit -f" "$status"
[ "$(cat limited/species.new)" = 'the good old catalogue' ] || fail "pack under ulimit -f damaged the old file"
[ "$(ls limited)" = species.new ] || fail "pack under ulimit -f left files: $(ls limited)"
status=0
python3 -c 'print("x" * 4000)' >limited/map.svg
(ulimit -f 2 && timeout "$bound" "$TOOL" map before.gam -o limited/map.svg >out 2>err) || status=$?
check_run 1 "limited/map.svg: cannot write: File too large" "map under ulimit -f" "$status"
[ "$(wc -c <limited/map.svg)" -eq 4001 ] || fail "map under ulimit -f damaged the old file"
# Outputs that would destroy something that is not a regular file.
expect 1 "adir: is a directory; only regular files are written" map before.gam -o adir
expect 1 "/dev/null: is a character device; only regular files are written" species unpack game/species.new -o /dev/null
ln -s /dev/null devlink
expect 1 "devlink: is a link to a character device" species pack good.json -o devlink
[ -L devlink ] || fail "the link to /dev/null was replaced"
[ -c /dev/null ] || fail "/dev/null is not a device any more"

# ---- sample and catalogue: no link followed, nothing replaced unforced ---
mkdir trap outside
ln -s "$work/outside/save5.gam" trap/save5.gam
expect 1 "trap/save5.gam: exists already; use --force" sample -o trap
[ ! -e outside/save5.gam ] || fail "sample followed a dangling link out of its directory"
[ ! -e trap/species.new ] || fail "sample wrote species.new though save5.gam was taken"
expect 0 "" sample -o trap --force
[ ! -L trap/save5.gam ] && [ ! -e outside/save5.gam ] || fail "sample --force wrote through the link"
mkdir saves
printf 'my own catalogue' >saves/species.new
expect 1 "saves/species.new: exists already; use --force" catalogue -o saves
[ "$(cat saves/species.new)" = 'my own catalogue' ] || fail "catalogue replaced a file unforced"
ln -s "$work/outside/species.new" dangling
mkdir linked && mv dangling linked/species.new
expect 1 "exists already" catalogue -o linked
[ ! -e outside/species.new ] || fail "catalogue followed a dangling link"
mkdir players
cp before.gam players/save5.gam
status=0
(cd players && timeout "$bound" "$TOOL" catalogue >../out 2>../err) || status=$?
check_run 0 "" "catalogue in the current directory" "$status"
cmp -s players/species.new game/species.new || fail "catalogue did not write the bundled species.new"
cmp -s players/save5.gam before.gam || fail "catalogue touched save5.gam"
expect 0 "" catalogue -o saves --force
cmp -s saves/species.new game/species.new || fail "catalogue --force did not replace species.new"

# ---- No output over what the command reads -------------------------------
# Run as nobody when the test runs as root, so that root hides no refusal.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    # Copies of the programs that nobody may run wherever the build lies (a
    # clone in a private home directory, or under mktemp -d).
    mkdir "$work/programs"
    cp "$TOOL" "$KORVANE" "$work/programs/"
    chmod -R a+rX "$work/programs"
    TOOL=$work/programs/${TOOL##*/} KORVANE=$work/programs/${KORVANE##*/}
fi
# give DIR...: the directories to nobody, when root runs the test.
give() { [ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$@"; }
# as_user_in DIR COMMAND...: the tool in DIR, its streams to out and err
# beside it; prints the exit status.
as_user_in() {
    local dir=$1 status=0
    shift
    (cd "$work/$dir" && timeout "$bound" "${as_user[@]}" "$TOOL" "$@" >"$work/out" 2>"$work/err" </dev/null) || status=$?
    echo "$status"
}
chmod 755 "$work"
mkdir own
cp game/save5.gam game/species.new good.json own/
(cd own && "$KORVANE" </dev/null >/dev/null && ln -s save5.gam link5 && ln save6.gam hard6 && ln -s good.json linkjson)
give own
own_before=$(cd own && ls -l --time-style=+ && sha256sum -- *)
while IFS='|' read -r needle args; do
    # shellcheck disable=SC2086
    status=$(as_user_in own $args)
    check_run 1 "$needle" "in a game's directory: $args" "$status"
    [ "$(cd own && ls -l --time-style=+ && sha256sum -- *)" = "$own_before" ] || fail "$args: changed the directory"
done <<'CASES'
save5.gam: is the same file as the input save5.gam; choose another output|map save5.gam -o save5.gam
save6.gam: is the same file as the input save6.gam; choose another output|map save5.gam save6.gam -o save6.gam
link5: is the same file as the input save5.gam|map save5.gam -o link5
hard6: is the same file as the input save6.gam|map save6.gam -o hard6
./species.new: is the same file as the input species.new|map save5.gam --species species.new -o ./species.new
save5.gam: is the save5.gam beside the game save6.gam that this command reads|map save6.gam -o save5.gam
SPECIES.NEW: is the SPECIES.NEW beside the game save6.gam|map save6.gam -o SPECIES.NEW
species.new: is the same file as the input species.new|species unpack species.new -o species.new
good.json: is the same file as the input good.json|species pack good.json -o good.json
linkjson: is the same file as the input good.json|species pack good.json -o linkjson
save5.gam: is the same file as the input save5.gam; choose another output|roll --seed 7 --output save5.gam
link5: is the same file as the input save5.gam|roll --seed 7 --output link5
species.new: is the same file as the input species.new|roll --seed 7 --output species.new
Save5.gam: is the Save5.gam beside the game save5.gam that this command reads|roll --seed 7 --output Save5.gam
SPECIES.NEW: is the SPECIES.NEW beside the game save5.gam|roll --seed 7 --log SPECIES.NEW
/dev/stdout: names a descriptor; roll writes the game into a file|roll --seed 7 --output /dev/stdout
/dev/null: is a character device; only regular files are written|roll --seed 7 --output /dev/null
CASES
# A folder as the game leaves it, SAVE5.GAM beside Species.New: every other
# spelling of an input is refused as an output, whether it exists or not,
# for it would shadow the input in every later run.
mkdir spelled
cp game/save5.gam spelled/SAVE5.GAM
cp game/species.new spelled/Species.New
give spelled
spelled_before=$(cd spelled && ls -l --time-style=+ && sha256sum -- *)
while IFS='|' read -r needle args; do
    # shellcheck disable=SC2086
    status=$(as_user_in spelled $args)
    check_run 1 "$needle" "beside SAVE5.GAM and Species.New: $args" "$status"
    [ "$(cd spelled && ls -l --time-style=+ && sha256sum -- *)" = "$spelled_before" ] ||
        fail "$args: changed the directory: $(ls -A spelled)"
done <<'CASES'
species.new: is the species.new beside the game SAVE5.GAM that this command reads|roll --seed 5 --output species.new
save5.gam: is the save5.gam beside the game SAVE5.GAM|roll --seed 5 --output save5.gam
Save5.gam: is the Save5.gam beside the game SAVE5.GAM|roll --seed 5 --output Save5.gam
SPECIES.NEW: is the SPECIES.NEW beside the game SAVE5.GAM|roll --seed 5 --output SPECIES.NEW
species.new: is the species.new beside the game SAVE5.GAM|roll --seed 5 --log species.new
Species.New: is the same file as the input Species.New|roll --seed 5 --output Species.New
save5.gam: is the save5.gam beside the game SAVE5.GAM|map SAVE5.GAM -o save5.gam
CASES
# An output that is a descriptor open on an input, named or standard output
# (appended to, so the shell empties nothing): refused by the file the
# system tells of the descriptor, as cat refuses it, before anything is
# written.
mkdir fdgame
cp game/save5.gam game/species.new good.json fdgame/
fd_before=$(cd fdgame && sha256sum -- *)
# on_descriptor STATUS NEEDLE WHAT COMMAND...: the command in fdgame, with
# its descriptors as the command sets them up.
on_descriptor() {
    local want=$1 needle=$2 what=$3 status=0
    shift 3
    (cd fdgame && timeout "$bound" "$@") 2>err || status=$?
    check_run "$want" "$needle" "$what" "$status"
    [ "$(cd fdgame && sha256sum -- *)" = "$fd_before" ] || fail "$what: changed $(cd fdgame && sha256sum -- *)"
}
on_descriptor 1 "/dev/fd/3: is the same file as the input good.json; choose another output" "pack -o /dev/fd/3 3<>input" \
    sh -c 'exec "$1" species pack good.json -o /dev/fd/3 3<>good.json >/dev/null' sh "$TOOL"
on_descriptor 1 "/proc/self/fd/1: is the same file as the input species.new" "unpack -o /proc/self/fd/1 >>input" \
    sh -c 'exec "$1" species unpack species.new -o /proc/self/fd/1 >>species.new' sh "$TOOL"
on_descriptor 1 "standard output: is the same file as the input save5.gam; choose another output" "show >>input" \
    sh -c 'exec "$1" show save5.gam >>save5.gam' sh "$TOOL"
on_descriptor 1 "standard output: is the same file as the input save5.gam" "map >>input" \
    sh -c 'exec "$1" map save5.gam >>save5.gam' sh "$TOOL"
on_descriptor 2 "standard output: is the same file as the input save5.gam" "diff >>input" \
    sh -c 'exec "$1" diff save5.gam save5.gam >>save5.gam' sh "$TOOL"
on_descriptor 1 "standard output: is the same file as the input ./species.new" "rolls >>input" \
    sh -c 'exec "$1" rolls --limit 1 >>species.new' sh "$TOOL"
on_descriptor 1 "standard output: is the same file as the input save5.gam" "roll >>input" \
    sh -c 'exec "$1" roll --seed 5 >>save5.gam </dev/null' sh "$TOOL"
[ ! -e fdgame/save6.gam ] || fail "roll onto its own input wrote save6.gam"

# A terminal on both standard input and output is no file written over: a
# catalogue typed there (pasted, here, by script(1)) is packed onto it.
{ cat good.json; printf '\004'; sleep 2; } | SHELL=/bin/bash timeout "$bound" script -qfec "$TOOL species pack - -o -" \
    /dev/null >typed.screen 2>&1 || fail "species pack - -o - at a terminal: status $?, $(tail -c 300 typed.screen)"
! grep -q "same file" typed.screen || fail "species pack - -o - at a terminal was refused"

# The catalogue packed beside no game is the ordinary way to make one.
status=$(as_user_in own species pack good.json -o mine.new)
check_run 0 "" "species pack beside no game" "$status"

# ---- Names of descriptors: written to the descriptor, as - is ------------
"$TOOL" map before.gam -o - >dash.svg
mkdir names
ln -s /dev/stdout names/stdout
ln -s /proc/self/fd/1 names/fd1
ln -s fd1 names/fd1-again
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1 /proc/thread-self/fd/1 names/stdout names/fd1-again; do
    status=0
    timeout "$bound" "$TOOL" map before.gam -o "$name" >to-file.svg 2>err || status=$?
    check_run 0 "" "map -o $name into a file" "$status"
    cmp -s to-file.svg dash.svg || fail "map -o $name did not write to the redirected standard output"
    [ ! -s err ] || fail "map -o $name said: $(head -c 300 err)"
done
status=0
timeout "$bound" "$TOOL" species pack good.json -o names/fd1 | cmp -s - game/species.new || status=1
[ "$status" -eq 0 ] || fail "species pack -o a link to /proc/self/fd/1 into a pipe"
status=0
timeout "$bound" "$TOOL" species unpack game/species.new -o /dev/stderr 2>to-err.json >out || status=$?
[ "$status" -eq 0 ] && cmp -s to-err.json good.json || fail "species unpack -o /dev/stderr: status $status"
status=0
timeout "$bound" "$TOOL" map before.gam -o /dev/fd/7 7>to-7.svg 2>err >out || status=$?
check_run 0 "" "map -o /dev/fd/7" "$status"
cmp -s to-7.svg dash.svg || fail "map -o /dev/fd/7 did not write descriptor 7"
expect 1 "/dev/fd/8: cannot write: Bad file descriptor" map before.gam -o /dev/fd/8
[ -L /dev/stdout ] && [ -z "$(ls /dev | grep -F .tmp || true)" ] || fail "/dev/stdout was replaced, or /dev holds a temporary"

# ---- A link to a regular file: the file replaced, beside itself -----------
mkdir -p linked-out/pictures/kept linked-out/here
printf 'an old picture' >linked-out/pictures/kept/map.svg
chmod 640 linked-out/pictures/kept/map.svg
ln -s kept/map.svg linked-out/pictures/current
ln -s ../pictures/current linked-out/here/map.svg
give linked-out
status=$(as_user_in linked-out map ../before.gam -o here/map.svg)
check_run 0 "wrote here/map.svg" "map -o a link to a regular file" "$status"
cmp -s linked-out/pictures/kept/map.svg dash.svg || fail "map -o a link did not replace the file it leads to"
[ "$(readlink linked-out/here/map.svg)" = ../pictures/current ] && [ "$(readlink linked-out/pictures/current)" = kept/map.svg ] ||
    fail "map -o a link replaced a link"
[ "$(stat -c %a linked-out/pictures/kept/map.svg)" = 640 ] || fail "the linked file lost its permission bits"
[ "$(ls -A linked-out/pictures/kept)" = map.svg ] && [ "$(ls -A linked-out/here)" = map.svg ] ||
    fail "a temporary file was left: $(ls -A linked-out/pictures/kept linked-out/here)"
mkdir -p linked-sample/real linked-sample/game
printf 'an old game' >linked-sample/real/slot5.gam
ln -s ../real/slot5.gam linked-sample/game/save5.gam
give linked-sample
status=$(as_user_in linked-sample sample -o game --force)
check_run 0 "" "sample --force with save5.gam a link" "$status"
[ -L linked-sample/game/save5.gam ] && [ "$(wc -c <linked-sample/real/slot5.gam)" -eq 208000 ] ||
    fail "sample --force did not write the file its save5.gam leads to"

# ---- roll's and diff's statuses, roll's clock -------------------------------
mkdir -p limits/korvane limits/roll
cp game/save5.gam game/species.new limits/korvane/
cp game/save5.gam game/species.new limits/roll/
korvane_status=0 roll_status=0
(cd limits/korvane && ulimit -f 100 && exec "$KORVANE" </dev/null >/dev/null 2>&1) || korvane_status=$?
(cd limits/roll && ulimit -f 100 && exec timeout "$bound" "$TOOL" roll --seed 7 </dev/null >/dev/null 2>&1) || roll_status=$?
[ "$korvane_status" -eq 153 ] && [ "$roll_status" -eq "$korvane_status" ] ||
    fail "under ulimit -f: roll exited $roll_status, korvane $korvane_status (153 is SIGXFSZ)"
[ "$(ls -A limits/roll)" = "$(printf 'save5.gam\nspecies.new')" ] || fail "roll under ulimit -f left: $(ls -A limits/roll)"
status=0
timeout "$bound" "$TOOL" diff before.gam missing.gam 2>/dev/full >out || status=$?
[ "$status" -eq 2 ] || fail "diff of a missing game with standard error full: exit status $status, expected 2"
for clock in 9223372036854775808 -9223372036854775809 0x10 1e3 +5; do
    expect 2 "--clock: '$clock' is not a whole number of seconds" roll --clock "$clock"
    expect 2 "--clock: '$clock' is not a whole number" diff --clock "$clock" before.gam before.gam
done

# ---- Usage: status 2, the offending word, the usage line -----------------
expect 2 "korvane-tools: unknown subcommand 'shwo'" shwo before.gam
grep -q '^Usage: korvane-tools' err || fail "no usage line after an unknown subcommand"
expect 2 "korvane-tools: unknown subcommand 'unpakc'" species unpakc game/species.new
expect 2 "korvane-tools: " show
expect 2 "korvane-tools: " show --jsn before.gam
expect 2 "korvane-tools: " map a b c
expect 2 "korvane-tools: " sample --seed many -o x
expect 2 "'-' is not one" sample -o -
expect 2 "korvane-tools: " species pack good.json
expect 2 "'--sort=' gives --sort no value" rolls -C game --sort= --limit 2
expect 2 "'--output=' gives --output no value" roll -C game z --output= --log x
for limit in -1 1e3 +5 ''; do
    expect 2 "--limit takes a whole number of rows, 0 or more, not '$limit'" rolls -C game --limit "$limit"
done
expect 2 "korvane-tools: " ""
[ ! -e x ] || fail "a usage error wrote something"
expect 0 "" --help
grep -q 'Usage: korvane-tools' out || fail "--help printed no usage"

# korvane-sample takes no options: --help is help, never a directory.
"$SAMPLE" --help >out 2>err || fail "korvane-sample --help failed"
status=0
"$SAMPLE" --frobnicate >out 2>err || status=$?
[ "$status" -eq 2 ] || fail "korvane-sample --frobnicate: exit status $status, expected 2"
[ ! -e --help ] && [ ! -e --frobnicate ] || fail "korvane-sample made a directory of an option"

# ---- diff: 0 same, 1 different, 2 trouble ---------------------------------
expect 0 "" diff before.gam game/save5.gam
cp before.gam changed.gam
printf 'X' | dd of=changed.gam bs=1 seek=100 conv=notrunc status=none
expect 1 "" diff before.gam changed.gam
expect 2 "missing.gam: cannot open" diff before.gam missing.gam

# ---- Control characters of a crafted game never reach the terminal -------
# The description (from byte 4) of the header gets an escape sequence that sets
# the window title and clears the screen, and a C1 control.
cp before.gam crafted.gam
printf '\033]0;owned\007\033[2J\233x' | dd of=crafted.gam bs=1 seek=4 conv=notrunc status=none
for args in "show crafted.gam" "diff before.gam crafted.gam"; do
    status=0
    # shellcheck disable=SC2086
    timeout "$bound" "$TOOL" $args >out 2>err || status=$?
    [ "$status" -le 1 ] || fail "$args: exit status $status"
    if LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' out; then fail "$args: a control byte reached the output"; fi
    grep -qF '\x1B]0;owned\x07' out || fail "$args: the escape sequence is not shown written out"
done
status=0
timeout "$bound" "$TOOL" show --json crafted.gam >out 2>err || status=$?
grep -qF '\u001b]0;owned\u0007' out || fail "show --json does not keep the exact text"

# ---- File systems that refuse the write ----------------------------------
# A full tmpfs of 150 KiB (the inputs linked from elsewhere: a game is larger),
# a read-only bind mount and a directory nobody may write, as nobody: korvane,
# roll, species pack and map -o name the failed call and its reason, and the
# directory (the old save6.gam, outputs and inputs) stays byte for byte as it
# was, with no temporary file. Mounting needs root.
refusing_place() {  # KIND: makes $work/KIND with a game, an old save6.gam and old outputs
    local at=$work/$1
    mkdir "$at"
    case $1 in
        full)
            mount -t tmpfs -o size=150k tmpfs "$at" && mounts+=("$at") || return 1
            ln -s "$work/game/save5.gam" "$work/game/species.new" "$at/" ;;
        *) cp game/save5.gam game/species.new "$at/" ;;
    esac
    printf 'the old rewritten game' >"$at/save6.gam"
    printf 'the old catalogue' >"$at/packed.new"
    printf 'the old map' >"$at/map.svg"
    give "$at"
    case $1 in
        full) cat /dev/zero >"$at/filler" 2>/dev/null || true ;;
        readonly) mount --bind "$at" "$at" && mounts+=("$at") && mount -o remount,bind,ro "$at" || return 1 ;;
        unwritable) chmod 555 "$at" ;;
    esac
}
game_before=$(sha256sum <game/save5.gam)
if [ "$(id -u)" -eq 0 ] && refusing_place full && refusing_place readonly && refusing_place unwritable; then
    while IFS='|' read -r place needle args; do
        listing=$(cd "$place" && ls -lA --time-style=+ && cat save6.gam packed.new map.svg)
        status=0
        # shellcheck disable=SC2086
        (cd "$place" && timeout "$bound" "${as_user[@]}" $args >"$work/out" 2>"$work/err" </dev/null) || status=$?
        check_run 1 "$needle" "in the $place directory: $args" "$status"
        [ "$(cd "$place" && ls -lA --time-style=+ && cat save6.gam packed.new map.svg)" = "$listing" ] ||
            fail "in the $place directory: $args changed it: $(ls -A "$place")"
    done <<CASES
full|fwrite: No space left on device|$KORVANE
full|fwrite: No space left on device|$TOOL roll --seed 7
full|packed.new: cannot write: No space left on device|$TOOL species pack $work/good.json -o packed.new
full|map.svg: cannot write: No space left on device|$TOOL map save5.gam -o map.svg
readonly|fopen: Read-only file system|$KORVANE
readonly|fopen: Read-only file system|$TOOL roll --seed 7
readonly|packed.new: cannot create a file beside it: Read-only file system|$TOOL species pack $work/good.json -o packed.new
readonly|map.svg: cannot create a file beside it: Read-only file system|$TOOL map save5.gam -o map.svg
unwritable|fopen: Permission denied|$KORVANE
unwritable|fopen: Permission denied|$TOOL roll --seed 7
unwritable|packed.new: cannot create a file beside it: Permission denied|$TOOL species pack $work/good.json -o packed.new
unwritable|map.svg: cannot create a file beside it: Permission denied|$TOOL map save5.gam -o map.svg
CASES
    [ "$(sha256sum <game/save5.gam)" = "$game_before" ] || fail "a refused write changed the linked save5.gam"
else
    echo "(no full, read-only or unwritable file system: they need root and mounting)"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "korvane-tools process cases: all passed"
