#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the page in a real
# browser (when Emscripten and Chromium are there; always under CI), then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (with clang when it is there, else g++), then a one-minute fuzz run from the
# seed corpus when clang's libFuzzer is there.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

echo "== Layers and format"
python3 scripts/check_layers.py
clang_format=$(command -v clang-format || command -v clang-format-14)
git ls-files '*.h' '*.cpp' '*.in' | xargs "$clang_format" --dry-run --Werror
echo "format: clean"

echo "== Normal build and tests (build)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== The page in a real browser (build-web)"
web_needs=()
command -v emcmake >/dev/null || web_needs+=(emscripten)
[ -d /usr/share/nodejs/acorn ] || web_needs+=(node-acorn)
command -v chromium >/dev/null || web_needs+=(chromium)
command -v chromedriver >/dev/null || web_needs+=(chromium-driver)
/usr/bin/python3 -c 'import selenium' 2>/dev/null || web_needs+=(python3-selenium)
if [ ${#web_needs[@]} -eq 0 ]; then
    web_start=$SECONDS
    bash scripts/web.sh
    /usr/bin/python3 tests/web/browser_test.py --page build-web/korvane-web/index.html --build build \
        --work build-web/browser-test
    echo "page: built and tested in $((SECONDS - web_start)) s"
elif [ "${CI:-}" = true ]; then
    echo "the page's test needs ${web_needs[*]}" >&2
    exit 1
else
    echo "the page's test is skipped: it needs ${web_needs[*]} (apt-get install ${web_needs[*]})"
fi

echo "== Windows build (MinGW-w64) and its tests under Wine (build-win)"
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null &&
    [ -f /usr/src/googletest/CMakeLists.txt ]; then
    cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKORVANE_WERROR=ON
    cmake --build build-win -j"$jobs"
    ctest --test-dir build-win --output-on-failure
    bash tests/cross/windows_cross_check.sh build build-win
elif [ "${CI:-}" = true ]; then
    echo "the Windows stage needs g++-mingw-w64-x86-64-posix, wine, wine64 and googletest" >&2
    exit 1
else
    echo "skipped: needs g++-mingw-w64-x86-64-posix, wine, wine64 and googletest (apt-get install them)"
fi

clang=$(command -v clang++ || command -v clang++-14 || true)
echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests (build-asan)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_WERROR=ON -DKORVANE_BENCH=OFF \
    -DCMAKE_CXX_COMPILER="${clang:-g++}"
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ -n "$clang" ] && echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    "$clang" -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null; then
    echo "== Fuzzing complete runs for ${FUZZ_SECONDS:-60} seconds (build-fuzz)"
    FUZZ_CXX=$clang bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
else
    echo "== No clang with libFuzzer: the fuzz run is skipped"
fi
