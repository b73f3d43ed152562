# The table of cases the cross-checks share, and how each is run and held
# to the Linux program's run. Sourced with $linux (the Linux build) and $work
# (the cases' folder) set:
#   begin_cases SEEDS           a new $work with the cases, each run by the Linux korvane-clocked
#   add_cases SEEDS             the generated games x letter sets x clocks, the file stops, the spellings
#   run_cases PLATFORM PROGRAM...  each case in a copy of its files, as PLATFORM
#   compare_cases PLATFORM      each case's texts, status and files against Linux's: $failed
#                               differences, $complete complete runs

letter_sets=("" "l" "d" "l z" "dscm+" "-s hao" "n p" "rt" "LD -cm" "zap+ nhs")

# cases/N/in holds the files a run starts from; cases/N/linux and
# cases/N/PLATFORM are copies of it after each platform's run, with the
# run's texts and status beside them.
cases=0
add_case() {  # add_case SEED LETTERS CLOCK [OLD_OUTPUT]
    local dir=$work/$cases
    mkdir -p "$dir"
    "$linux/korvane-sample" "$dir/in" "$1" >/dev/null
    [ -z "${4:-}" ] || printf '%s' "$4" >"$dir/in/save6.gam"
    printf '%s' "$2" >"$dir/letters"
    printf '%s' "$3" >"$dir/clock"
    cases=$((cases + 1))
}
# The stops on files: missing, short and empty inputs, and folders.
add_file_stops() {
    local f
    for f in save5.gam species.new; do
        add_case 4 "" 99 && rm "$work/$((cases - 1))/in/$f" && mkdir "$work/$((cases - 1))/in/$f"
        add_case 1 "" 1234567 && rm "$work/$((cases - 1))/in/$f"
        add_case 2 "d" 7654321 && head -c 1000 "$work/$((cases - 1))/in/$f" >"$work/x" && mv "$work/x" "$work/$((cases - 1))/in/$f"
        add_case 3 "l" 42 && : >"$work/$((cases - 1))/in/$f"
    done
}
# A player's directory as the game leaves it, names in capitals: an old
# save6 in capitals or capitalised is replaced under its own spelling, and two
# spellings of save5.gam stop the run. Windows finds any spelling by itself;
# the name the new file takes is what is compared.
respell() {  # respell FROM TO... in the case just added
    local in=$work/$((cases - 1))/in
    while [ $# -gt 0 ]; do mv "$in/$1" "$in/$2" && shift 2; done
}
add_spelled_cases() {
    add_case 6 "" 777 && respell save5.gam SAVE5.GAM species.new SPECIES.NEW
    add_case 7 "d" 888 "an older game" && respell save5.gam SAVE5.GAM save6.gam SAVE6.GAM
    add_case 8 "" 999 "an older game" && respell save5.gam Save5.gam save6.gam Save6.Gam species.new Species.New
    add_case 9 "" 1999 && respell save5.gam SAVE5.GAM &&
        cp "$work/$((cases - 1))/in/SAVE5.GAM" "$work/$((cases - 1))/in/Save5.gam"
}

run_case() {  # run_case PLATFORM N PROGRAM...
    local dir=$work/$2/$1
    cp -r "$work/$2/in" "$dir"
    local letters
    read -r -a letters <"$work/$2/letters" || true
    (cd "$dir" && KORVANE_CLOCK=$(cat "$work/$2/clock") "${@:3}" "${letters[@]}" </dev/null >../$1.out 2>../$1.err
        echo $? >../$1.status) || true
}

add_cases() {  # add_cases SEEDS
    local seed j old
    for ((seed = 1; seed <= $1; seed++)); do
        for ((j = 0; j < ${#letter_sets[@]}; j++)); do
            old=""
            if ((j % 3 == 0)); then old="an older game"; fi
            add_case "$seed" "${letter_sets[j]}" $((1700000000 + seed * 86413 + j * 7919)) "$old"
        done
    done
    add_file_stops
    add_spelled_cases
}

run_cases() {  # run_cases PLATFORM PROGRAM...
    local n
    for ((n = 0; n < cases; n++)); do run_case "$1" "$n" "${@:2}"; done
}

compare_cases() {  # compare_cases PLATFORM: sets failed and complete
    local n d part
    failed=0 complete=0
    for ((n = 0; n < cases; n++)); do
        d=$work/$n
        for part in out err status; do
            cmp -s "$d/linux.$part" "$d/$1.$part" || { echo "case $n: standard $part differs" >&2; failed=$((failed + 1)); }
        done
        diff -r "$d/linux" "$d/$1" >/dev/null || { echo "case $n: the files differ" >&2; failed=$((failed + 1)); }
        if [ "$(cat "$d/linux.status")" = 0 ]; then complete=$((complete + 1)); fi
    done
}

begin_cases() {  # begin_cases SEEDS: sets start
    rm -rf "$work"
    mkdir -p "$work"
    add_cases "$1"
    start=$(date +%s)
    run_cases linux "$linux/korvane-clocked"
}
