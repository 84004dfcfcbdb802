#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh              Release build in build/, whole suite
#   ./test.sh --bench      the same, with the benchmarks built beside it (not run: see README)
#   ./test.sh --sanitize   ASan+UBSan build in build-asan/, whole suite
#   ./test.sh --fuzz SECS  clang libFuzzer build in build-fuzz/, each target for SECS seconds
#   ./test.sh --windows    MinGW-w64 build in build-windows/ (toolkit built once into a cache),
#                          its tests and the installer's under Wine
# Extra arguments after -- go to ctest (for example: ./test.sh -- -R Navigation).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

mode=release
bench=OFF
fuzz_seconds=0
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) mode=sanitize ;;
    --bench) bench=ON ;;
    --fuzz) mode=fuzz; fuzz_seconds=${2:?--fuzz needs a number of seconds}; shift ;;
    --windows) mode=windows ;;
    --) shift; ctest_args=("$@"); break ;;
    *) echo "test.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

if [ "$bench" = ON ] && [ "$mode" != release ]; then
  echo "test.sh: --bench goes with the release build only" >&2; exit 2
fi
packages=("${KOBLI_RUN_PACKAGES[@]}" "${KOBLI_TEST_PACKAGES[@]}")
case "$mode" in
  release) [ "$bench" = OFF ] || packages+=("${KOBLI_BENCH_PACKAGES[@]}") ;;
  sanitize) ;;
  windows) packages=("${KOBLI_WINDOWS_PACKAGES[@]}") ;;
  fuzz) packages=("${KOBLI_RUN_PACKAGES[@]}" "${KOBLI_FUZZ_PACKAGES[@]}") ;;
esac
kobli_install_deps "${packages[@]}"

case "$mode" in
  release)
    # The benchmarks share the suite's libraries: one object build serves both.
    kobli_build build -DKOBLI_BENCH=$bench
    dir=build ;;
  sanitize)
    # -O1 and line tables only (what the sanitizers' reports need): half the compile
    # time of -O2 -g, the larger share of a cold CI run.
    kobli_build build-asan -DKOBLI_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOBLI_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
    dir=build-asan
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ;;
  fuzz)
    CC=clang CXX=clang++ KOBLI_TARGET=fuzzers kobli_build build-fuzz -DKOBLI_FUZZ=ON -DKOBLI_TESTS=OFF -DKOBLI_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    exec scripts/run-fuzzers.sh build-fuzz "$fuzz_seconds" ;;
  windows)
    wx=$(scripts/build-wx-mingw.sh | tail -n 1)
    libcsv=$(scripts/fetch-libcsv-source.sh | tail -n 1)
    kobli_configure build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKOBLI_WX_PREFIX="$wx" \
      -DKOBLI_LIBCSV_SOURCE="$libcsv" -DCMAKE_BUILD_TYPE=Release -DKOBLI_BENCH=OFF
    cmake --build build-windows -j"$(nproc)"
    dir=build-windows
    # One Wine prefix for the whole run, ended and removed afterwards. Its server may
    # have ended by itself already, and a failing clean-up must not fail the run.
    WINEPREFIX=$(mktemp -d)
    export WINEPREFIX
    trap '/usr/lib/wine/wineserver -k 2>/dev/null && /usr/lib/wine/wineserver -w 2>/dev/null; rm -rf "$WINEPREFIX" || true' EXIT ;;
esac

# The tests' waits end as soon as what they wait for holds; their time-outs grow by
# KOBLI_TEST_TIME_SCALE. Unless given, it follows the machine's load when the run
# starts (runnable processes per core, at least 1, at most 4): another build beside
# the suite slows every program the tests start. The sanitizer build's tests keep
# the factor of their own (tests/CMakeLists.txt).
if [ -z "${KOBLI_TEST_TIME_SCALE:-}" ]; then
  KOBLI_TEST_TIME_SCALE=$(awk -v cores="$(nproc)" '{ f = $1 / cores; if (f < 1) f = 1; if (f > 4) f = 4; printf "%.1f", f }' /proc/loadavg)
  export KOBLI_TEST_TIME_SCALE
fi

if [ "$mode" = windows ]; then
  # The prefix is booted on the test display (Wine needs no accessibility bus): its
  # desktop process keeps the display it started with, and one started without a
  # display leaves the programs after it unable to create windows.
  scripts/with-display.sh --no-bus bash -c 'scripts/wine-run.sh wineboot -i && exec "$@"' boot \
    ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" "${ctest_args[@]}"
else
  # Twice as many tests as cores: most of them wait (on the X server, the accessibility
  # bus, cpack or lintian) more than they compute.
  scripts/with-display.sh ctest --test-dir "$dir" --output-on-failure -j"$(( $(nproc) * 2 ))" "${ctest_args[@]}"
fi
