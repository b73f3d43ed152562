#!/usr/bin/env bash
# Builds the packages into dist/: the Linux .tar.gz (static korvane and
# korvane-tools, manual pages, the bundled catalogue, README) from a Release
# build in build-package, and the Windows .zip (korvane.exe, korvane-tools.exe,
# species.new, README.txt) from a MinGW-w64 Release build in build-package-win,
# which runs the Windows tool under Wine once to pack the catalogue; both
# carry the page (build-web/korvane-web) when Emscripten is there. Then
# checks what each holds: static programs, no DLL but the system's, the page.
#   bash scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p dist
log=dist/package.log
: >"$log"
# quietly CMD...: runs it with its output in dist/package.log, shown when it fails.
quietly() { "$@" >>"$log" 2>&1 || { tail -40 "$log" >&2; exit 1; }; }

# The page goes into both packages when Emscripten is there, built on the
# catalogue of the Linux package.
web=()
command -v emcmake >/dev/null && web=(-DKORVANE_WEB_DIR="$PWD/build-web/korvane-web")

quietly cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKORVANE_BENCH=OFF "${web[@]}"
quietly cmake --build build-package -j"$jobs"
[ ${#web[@]} -eq 0 ] || quietly env KORVANE_NATIVE_BUILD=build-package bash scripts/web.sh
quietly cpack --config build-package/CPackConfig.cmake -B "$PWD/dist"

quietly cmake -S . -B build-package-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF "${web[@]}"
quietly cmake --build build-package-win -j"$jobs"
quietly cpack --config build-package-win/CPackConfig.cmake -B "$PWD/dist"
rm -rf dist/_CPack_Packages

version=$(sed -n 's/^project(korvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
tgz=dist/korvane-$version-linux-x86_64.tar.gz zip=dist/korvane-$version-windows-x86_64.zip
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
tar -xzf "$tgz" -C "$check"
root=$check/korvane-$version-linux-x86_64
for f in bin/korvane bin/korvane-tools share/man/man1/korvane.1 share/man/man1/korvane-tools.1 \
    share/korvane/species.new share/korvane/species.json share/doc/korvane/README.md; do
    [ -f "$root/$f" ] || { echo "package.sh: $tgz lacks $f" >&2; exit 1; }
done
for program in korvane korvane-tools; do
    file "$root/bin/$program" | grep -q 'statically linked' || { echo "package.sh: $program is not static" >&2; exit 1; }
done
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$check/win"
wroot=$check/win/korvane-$version-windows-x86_64
for f in korvane.exe korvane-tools.exe species.new README.txt; do
    [ -f "$wroot/$f" ] || { echo "package.sh: $zip lacks $f" >&2; exit 1; }
done
for exe in korvane.exe korvane-tools.exe; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$wroot/$exe" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
    for dll in $dlls; do
        case ${dll,,} in
            kernel32.dll | msvcrt.dll | bcrypt.dll) ;;
            *) echo "package.sh: $exe needs $dll, which Windows does not have" >&2; exit 1 ;;
        esac
    done
    echo "$exe needs only the system's $dlls"
done
cmp -s "$root/share/korvane/species.new" "$wroot/species.new" || { echo "package.sh: the catalogues differ" >&2; exit 1; }
if [ ${#web[@]} -gt 0 ]; then
    for f in index.html korvane.js worker.js map.js page.js style.css; do
        cmp -s "build-web/korvane-web/$f" "$root/share/korvane/web/$f" || { echo "package.sh: $tgz lacks web/$f" >&2; exit 1; }
        cmp -s "build-web/korvane-web/$f" "$wroot/web/$f" || { echo "package.sh: $zip lacks web/$f" >&2; exit 1; }
    done
    echo "the page is in both packages"
else
    echo "package.sh: no Emscripten (apt-get install emscripten node-acorn): the packages are made without the page"
fi
ls -l "$tgz" "$zip"
