# A Windows program under Wine now and then fails to start at all: it ends
# at once with a failing status, having printed nothing and touched nothing.
# That is told apart from a wrong answer and started once more; any output,
# a change to the files or a run that went on past its first moments is the
# program's answer and is kept. Sourced, with $restarts_log (or $work, the
# cases' folder, for $work/restarts) set:
#   once_more PROGRAM...   runs it in the current folder; its output, its
#                          status; each restart is a line of the log
#   restarts               how many starts were made again
# A start's first moments are its first 5 seconds (START_MOMENTS_MS).

# The files of the current folder, their names, sizes, modes and bytes.
folder_state() { find . -mindepth 1 -printf '%p %s %m %y\n' | sort && find . -type f -exec sha256sum {} + | sort; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

once_more() {
    local out err before began status
    out=$(mktemp) err=$(mktemp)
    before=$(folder_state)
    began=$(now_ms)
    status=0
    "$@" >"$out" 2>"$err" || status=$?
    if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ] && [ $(($(now_ms) - began)) -lt "${START_MOMENTS_MS:-5000}" ] &&
        [ "$(folder_state)" = "$before" ]; then
        echo "$PWD: status $status, nothing printed: started once more" >>"${restarts_log:-$work/restarts}"
        status=0
        "$@" >"$out" 2>"$err" || status=$?
    fi
    cat "$out"
    cat "$err" >&2
    rm -f "$out" "$err"
    return "$status"
}

restarts() {
    local log=${restarts_log:-$work/restarts}
    if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi
}
