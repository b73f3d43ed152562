#!/usr/bin/env bash
# Builds the packages into dist/ and checks what each holds:
# - linux: the .tar.gz (static korvane and korvane-tools, manual pages, the
#   bundled catalogue, completions, README, LICENSE and the JSON formats at its
#   top) and the Debian package korvane_VERSION_amd64.deb of the same files
#   under /usr, from a Release build in build-package; the .deb is checked by
#   lintian and unpacked into a scratch root, where its programs are run;
# - windows: the .zip (korvane.exe, korvane-tools.exe, species.new, README.txt,
#   LICENSE) from a MinGW-w64 Release build in build-package-win, which runs
#   the Windows tool under Wine once to pack the catalogue.
# Both carry the page (build-web/korvane-web) when Emscripten is there.
#   bash scripts/package.sh            # linux and windows
#   bash scripts/package.sh linux      # or windows: that one alone
# Without MinGW-w64 and Wine the Windows package is left out, saying so.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(linux windows)
for kind in "${kinds[@]}"; do
    case $kind in
        linux | windows) ;;
        *) echo "package.sh: unknown package kind '$kind' (linux or windows)" >&2; exit 2 ;;
    esac
done
wants() { [[ " ${kinds[*]} " == *" $1 "* ]]; }

mkdir -p dist
log=dist/package.log
: >"$log"
check=$(mktemp -d)
# cpack's scratch and the check's never outlive the script.
trap 'rm -rf "$check" dist/_CPack_Packages' EXIT
# quietly CMD...: runs it with its output in dist/package.log, shown when it fails.
quietly() { "$@" >>"$log" 2>&1 || { tail -40 "$log" >&2; echo "package.sh: failed: $*" >&2; exit 1; }; }
fail() { echo "package.sh: $*" >&2; exit 1; }
# has ROOT FILE...: each file is in the unpacked package at ROOT.
has() {
    local root=$1 f
    shift
    for f in "$@"; do [ -f "$root/$f" ] || fail "${root#"$check"/} lacks $f"; done
}

version=$(sed -n 's/^project(korvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The page goes into both packages when Emscripten is there, built on the
# catalogue of the Linux package.
web=()
if command -v emcmake >/dev/null; then
    web=(-DKORVANE_WEB_DIR="$PWD/build-web/korvane-web")
else
    echo "package.sh: no Emscripten (apt-get install emscripten node-acorn): the packages are made without the page"
fi
page_files=(index.html korvane.js worker.js map.js page.js style.css)

# The native build packs the catalogue that every package carries.
echo "package.sh: building the Linux programs (build-package)"
quietly cmake --preset release "${web[@]}"
quietly cmake --build build-package -j"$jobs"
if [ ${#web[@]} -gt 0 ]; then
    echo "package.sh: building the page (build-web)"
    quietly env KORVANE_NATIVE_BUILD=build-package bash scripts/web.sh
fi

if wants linux; then
    quietly cpack --config build-package/CPackConfig.cmake -B "$PWD/dist"
    tgz=dist/korvane-$version-linux-x86_64.tar.gz deb=dist/korvane_${version}_amd64.deb
    tar -xzf "$tgz" -C "$check"
    root=$check/korvane-$version-linux-x86_64
    has "$root" README.md LICENSE spoiler-log.md bin/korvane bin/korvane-tools share/man/man1/korvane.1.gz \
        share/man/man1/korvane-tools.1.gz share/korvane/species.new share/korvane/species.json \
        share/doc/korvane/README.md share/doc/korvane/LICENSE share/bash-completion/completions/korvane-tools
    for program in korvane korvane-tools; do
        file "$root/bin/$program" | grep -Eq 'statically linked|static-pie linked' || fail "$program is not static"
    done

    mkdir "$check/deb"
    dpkg-deb -x "$deb" "$check/deb"
    has "$check/deb" usr/bin/korvane usr/bin/korvane-tools usr/share/man/man1/korvane.1.gz \
        usr/share/doc/korvane/copyright usr/share/doc/korvane/changelog.gz usr/share/doc/korvane/README.md \
        usr/share/korvane/species.new usr/share/bash-completion/completions/korvane-tools
    if command -v lintian >/dev/null; then
        lint=$(lintian --fail-on error,warning "$deb" 2>&1) || { echo "$lint" >&2; fail "lintian finds fault with $deb"; }
        echo "package.sh: $deb is clean under lintian"
    elif [ "${CI:-}" = true ]; then
        fail "checking the Debian package needs lintian (apt-get install lintian)"
    else
        echo "package.sh: lintian is missing (apt-get install lintian): the Debian package is not linted"
    fi
    # The installed programs run: a sample game made and rewritten in the scratch root.
    bin=$check/deb/usr/bin
    "$bin/korvane" --version >/dev/null || fail "the installed korvane does not run"
    "$bin/korvane-tools" sample -o "$check/game" >/dev/null || fail "the installed korvane-tools does not run"
    cmp -s "$check/game/species.new" "$check/deb/usr/share/korvane/species.new" ||
        fail "the installed catalogue is not the one the tools bundle"
    (cd "$check/game" && "$bin/korvane" </dev/null >/dev/null) || fail "the installed korvane cannot rewrite a sample"
    "$bin/korvane-tools" diff "$check/game/save5.gam" "$check/game/save6.gam" --summary >/dev/null &&
        fail "the installed korvane left the sample as it was"
    echo "package.sh: the programs installed from $deb run"
    if [ ${#web[@]} -gt 0 ]; then
        for f in "${page_files[@]}"; do
            cmp -s "build-web/korvane-web/$f" "$root/share/korvane/web/$f" || fail "$tgz lacks web/$f"
            cmp -s "build-web/korvane-web/$f" "$check/deb/usr/share/korvane/web/$f" || fail "$deb lacks web/$f"
        done
    fi
    ls -l "$tgz" "$deb"
fi

if wants windows; then
    missing=()
    command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
    command -v wine >/dev/null || missing+=(wine wine64)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "package.sh: the Windows package is left out: it needs ${missing[*]} (apt-get install ${missing[*]})"
        exit 0
    fi
    echo "package.sh: building the Windows programs (build-package-win)"
    quietly cmake --preset release-windows "${web[@]}"
    quietly cmake --build build-package-win -j"$jobs"
    quietly cpack --config build-package-win/CPackConfig.cmake -B "$PWD/dist"
    zip=dist/korvane-$version-windows-x86_64.zip
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$check/win"
    wroot=$check/win/korvane-$version-windows-x86_64
    has "$wroot" korvane.exe korvane-tools.exe species.new README.txt LICENSE spoiler-log.md
    for exe in korvane.exe korvane-tools.exe; do
        dlls=$(x86_64-w64-mingw32-objdump -p "$wroot/$exe" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
        for dll in $dlls; do
            case ${dll,,} in
                kernel32.dll | msvcrt.dll | bcrypt.dll) ;;
                *) fail "$exe needs $dll, which Windows does not have" ;;
            esac
        done
        echo "$exe needs only the system's $dlls"
    done
    if wants linux; then
        cmp -s "$root/share/korvane/species.new" "$wroot/species.new" || fail "the catalogues differ"
    fi
    if [ ${#web[@]} -gt 0 ]; then
        for f in "${page_files[@]}"; do
            cmp -s "build-web/korvane-web/$f" "$wroot/web/$f" || fail "$zip lacks web/$f"
        done
        echo "the page is in every package"
    fi
    ls -l "$zip"
fi
