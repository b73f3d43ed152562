#!/usr/bin/env bash
# save5.gam or species.new not a regular file: a named pipe with no writer,
# a device (through a link), a directory, a socket (which cannot even be
# opened). Each is refused at once, under a
# time bound, with that file's open stop and a report that names its kind;
# nothing is written and save6.gam stays as it was.
#   special_inputs.sh KORVANE KORVANE_SAMPLE
source "$(dirname "$0")/common.sh"

open_stop() {  # the text shown for the file $1
    case $1 in
        save5.gam) printf 'Cannot open input file.\n Fatal error. Cannot proceed ' ;;
        species.new) printf 'Cannot open species file.\n Fatal error. Cannot proceed ' ;;
    esac
}

for file in save5.gam species.new; do
    for kind in 'a named pipe' 'a character device' 'a directory' 'a socket'; do
        for device in /dev/zero /dev/urandom; do
            [ "$kind" = 'a character device' ] || [ "$device" = /dev/zero ] || continue
            dir=$work/game
            fresh_game "$dir"
            printf 'the old rewritten game' >"$dir/save6.gam"
            rm "$dir/$file"
            case $kind in
                'a named pipe') mkfifo "$dir/$file" ;;
                'a character device') ln -s "$device" "$dir/$file" ;;
                'a directory') mkdir "$dir/$file" ;;
                'a socket') /usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
                    "$dir/$file" ;;
            esac
            what="$file as $kind"
            if [ "$kind" = 'a character device' ]; then what="$what ($device)"; fi
            before=$(names_in "$dir")
            status=0
            (cd "$dir" && exec timeout 10 "$KORVANE" </dev/null >"$work/stdout" 2>"$work/stderr") || status=$?
            [ "$status" -ne 124 ] || fail "$what: still running after 10 seconds"
            [ "$status" -eq 1 ] || fail "$what: exit status $status, expected 1"
            [ "$(cat "$work/stderr")" = "fopen: Not a regular file: $file is $kind" ] ||
                fail "$what: reported $(cat "$work/stderr")"
            [ "$(cat "$work/stdout")" = "$(open_stop "$file")" ] || fail "$what: shown: $(cat "$work/stdout")"
            [ "$(names_in "$dir")" = "$before" ] || fail "$what: files now $(names_in "$dir")"
            [ "$(cat "$dir/save6.gam")" = 'the old rewritten game' ] || fail "$what: save6.gam changed"
            echo "ok: $what: $(cat "$work/stderr")"
        done
    done
done
echo "special inputs: all cases passed"
