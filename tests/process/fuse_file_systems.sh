#!/usr/bin/env bash
# FAT and exFAT, where players keep saves on memory cards and sticks, through
# FUSE (fusefat, exfat-fuse): file systems that cannot make a hard link, one
# that cannot even RENAME_NOREPLACE, and that keep no permission bits (fusefat:
# ENOSYS). korvane writes save6.gam and replaces it on a second run;
# korvane-tools sample and catalogue write new files without replacing any,
# and refuse, as everywhere, a name that is taken. Everything runs as an
# unprivileged user, as nobody (setpriv) when the test runs as root. Skipped
# where FUSE cannot be used here (no /dev/fuse, a container that forbids
# mounting).
#   fuse_file_systems.sh KORVANE KORVANE_SAMPLE KORVANE_TOOLS
source "$(dirname "$0")/common.sh"
TOOLS=$(realpath "$3")

for program in mkfs.fat fusefat mkfs.exfat mount.exfat-fuse fusermount; do
    command -v "$program" >/dev/null || skip_or_fail "$program is not installed (Debian: fuse3 fusefat exfat-fuse)"
done
[ -w /dev/fuse ] || { echo "SKIPPED: /dev/fuse cannot be used here"; exit 77; }

chmod 755 "$work"
if [ "$(id -u)" -eq 0 ]; then
    user=65534
    as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups)
    KORVANE=$(for_user "$KORVANE") TOOLS=$(for_user "$TOOLS")
else
    user=$(id -u)
    as_user=()
fi
mounted=() loops=()
unmount_all() {
    local m
    for m in "${mounted[@]}"; do fusermount -u "$m" 2>/dev/null || umount "$m" 2>/dev/null || true; done
    for m in "${loops[@]}"; do losetup -d "$m" 2>/dev/null || true; done
}
trap 'unmount_all; cleanup' EXIT

# Mounts a new image of file system $1 (fat, exfat) on $2; false when this
# system does not let the test.
mount_image() {
    local kind=$1 at=$2 image=$work/$1.img device
    mkdir -p "$at"
    truncate -s 48M "$image"
    case $kind in
        fat)
            mkfs.fat "$image" >/dev/null
            local options=rw+
            [ "$(id -u)" -ne 0 ] || options=rw+,allow_other
            fusefat -o "$options" "$image" "$at" >/dev/null 2>&1 || return 1
            ;;
        exfat)
            mkfs.exfat "$image" >/dev/null
            # Run as root, exfat-fuse takes only a block device; as another
            # user it asks for allow_other, which fuse.conf must permit.
            device=$image
            if [ "$(id -u)" -eq 0 ]; then
                device=$(losetup -f --show "$image" 2>/dev/null) || return 1
                loops+=("$device")
            fi
            mount.exfat-fuse -o "uid=$user,gid=$(id -g "$user" 2>/dev/null || echo "$user")" "$device" "$at" \
                >/dev/null 2>&1 || return 1
            ;;
    esac
    mounted+=("$at")
    [ "$(stat -f -c %T "$at")" = fuseblk ] || [ "$(stat -f -c %T "$at")" = fuse ] || return 1
}

as_player() { (cd "$1" && shift && exec "${as_user[@]}" "$@" </dev/null >"$work/stdout" 2>"$work/stderr"); }

tried=0
for kind in fat exfat; do
    at=$work/$kind
    if ! mount_image "$kind" "$at"; then
        echo "(no $kind case: this system does not let the test mount a $kind image through FUSE)"
        continue
    fi
    tried=$((tried + 1))
    chmod 777 "$at" 2>/dev/null || true
    game=$at/game

    # New files, replacing none: the tools' sample and catalogue.
    status=0
    as_player "$at" "$TOOLS" sample --seed 3 -o game || status=$?
    [ "$status" -eq 0 ] || fail "$kind: sample: exit status $status; $(cat "$work/stderr")"
    [ -s "$game/save5.gam" ] && [ -s "$game/species.new" ] || fail "$kind: sample wrote $(names_in "$game")"
    cp "$game/species.new" "$work/species.before"
    status=0
    as_player "$at" "$TOOLS" catalogue -o game || status=$?
    [ "$status" -eq 1 ] || fail "$kind: catalogue over an existing species.new: exit status $status"
    grep -q 'species.new: exists already; use --force to replace it' "$work/stderr" ||
        fail "$kind: catalogue over an existing species.new: reported $(cat "$work/stderr")"
    cmp -s "$game/species.new" "$work/species.before" || fail "$kind: the existing species.new changed"
    status=0
    as_player "$at" "$TOOLS" catalogue -o other || status=$?
    [ "$status" -eq 0 ] || fail "$kind: catalogue into a new directory: exit status $status; $(cat "$work/stderr")"
    cmp -s "$at/other/species.new" "$work/species.before" || fail "$kind: catalogue wrote another species.new"
    [ "$(names_in "$game")" = "save5.gam species.new " ] && [ "$(names_in "$at/other")" = "species.new " ] ||
        fail "$kind: files now $(names_in "$game") and $(names_in "$at/other")"
    echo "ok: $kind: sample and catalogue make new files and replace none"

    # korvane's save6.gam, new and then replaced.
    for run in first second; do
        status=0
        as_player "$game" "$KORVANE" || status=$?
        [ "$status" -eq 0 ] || fail "$kind: the $run run: exit status $status; $(cat "$work/stderr")"
        [ ! -s "$work/stderr" ] || fail "$kind: the $run run reported $(cat "$work/stderr")"
        is_complete_output "$game/save5.gam" "$game/save6.gam" || fail "$kind: the $run run: no complete save6.gam"
        [ "$(names_in "$game")" = "save5.gam save6.gam species.new " ] || fail "$kind: files now $(names_in "$game")"
    done
    echo "ok: $kind: korvane writes save6.gam, and replaces it on a second run"
done
[ "$tried" -gt 0 ] || { echo "SKIPPED: no FUSE file system could be mounted here"; exit 77; }
echo "fuse file systems: all cases passed"
