#!/usr/bin/env bash
# Runs a program of a Windows build under Wine (the build's wine-run.sh) in
# the current folder, made once more when Wine fails to start it
# (once_more.sh); each restart is a line of WINDOWS_BUILD/wine-restarts.
#   wine_once_more.sh WINDOWS_BUILD PROGRAM [ARGUMENTS...]
set -euo pipefail
build=$1
shift
restarts_log=$build/wine-restarts
source "$(dirname "$0")/once_more.sh"
once_more bash "$build/wine-run.sh" "$@"
