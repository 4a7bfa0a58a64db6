#!/usr/bin/env bash
# Sets everything up and runs the whole test suite headless: the plain build on
# sdl12-compat with the long soak that a plain `ctest` leaves out (`-C soak`);
# the same build again on classic SDL 1.2.15 (Debian's libsdl1.2debian, unpacked
# into build/classic-sdl and put first on LD_LIBRARY_PATH), without the soak
# and the package test, which installs the package on the system's SDL, and
# the browser test, which brings its own SDL layer; then the tests under
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
# Each GoogleTest program runs both ways: one process per test (ctest's
# way), and whole in one process (`<program>.whole`, label "whole"), so that
# a test that depends on what ran before it shows; the classic pass leaves
# the whole runs to the other two. The fuzz targets (sanitized always, a fixed
# seed, no SDL in them) run once, in the first pass.
# The Debian package and Debian's checks of it (label "package": two package
# builds and a minimal Debian) run last, after the three passes.
# Within a pass ctest runs tests in parallel, each taking its share of the
# processors (tests/CMakeLists.txt: a computing test a processor, one that
# waits on a clock, an X server or the network half of one).
# Every part runs, and the script fails at the end if any part did.
#
# ./test.sh --quick: the loop before each commit. The plain build brought up
# to date, and its tests labelled "quick" (every program's cases but a few
# slow ones, the command line, the title's soak): a minute or two.
#
# ./test.sh --windows: the Windows pass alone, apart from the others: the
# zip built (./setup.sh --windows; the libraries once, kept by the hash of
# their pins in build-windows/cache) and its test under Wine (label "windows",
# which the passes above leave out).
set -euo pipefail
cd "$(dirname "$0")"

case "${1:-}" in
  "" | --quick | --windows) ;;
  *)
    echo "usage: ./test.sh [--quick | --windows]" >&2
    exit 2
    ;;
esac

cpus=$(nproc 2>/dev/null || echo 2)
# ctest's resource file: $2 slots of "cpu", two a processor (the units of
# RESOURCE_GROUPS in tests/CMakeLists.txt), written to $1.
resources() {
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpu": [{"id": "0", "slots": %d}]}]}\n' "$2" >"$1"
}

if [ "${1:-}" = --quick ]; then
  ./setup.sh
  resources build/quick-resources.json $((2 * cpus))
  cd build
  ZARVELL2_SDL_RUNTIME=sdl12-compat exec ctest --output-on-failure -j $((2 * cpus)) \
    --resource-spec-file quick-resources.json -L quick
fi

if [ "${1:-}" = --windows ]; then
  start=$SECONDS
  ./setup.sh --windows
  echo "== the Windows zip: $((SECONDS - start)) s =="
  cmake --build build -j"$cpus" --target zarvell2 zarvell2-check
  start=$SECONDS
  status=0
  (cd build && ctest --output-on-failure -L windows) || status=$?
  echo "== the Windows test under Wine: $((SECONDS - start)) s =="
  exit $status
fi

./setup.sh --tests

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# A pass that ctest runs in a folder of its own, on the tests of build folder
# $1, so that passes over the same build keep their own
# Testing/Temporary/LastTest.log (each test's output and time) side by side.
pass_folder() {
  mkdir -p "$2"
  printf 'subdirs("%s")\n' "$(realpath "$1")" >"$2/CTestTestfile.cmake"
}

failed=()
part() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name =="
  "$@" || failed+=("$name")
  echo "== $name: $((SECONDS - start)) s =="
}

resources build/resources.json $((2 * cpus))
resources build-sanitize/resources.json $((2 * cpus))
jobs=$((2 * cpus))

part "tests on sdl12-compat" \
  bash -c "cd build && ZARVELL2_SDL_RUNTIME=sdl12-compat ctest --output-on-failure -j $jobs --resource-spec-file resources.json -C soak -LE 'package|windows'"

classic=$(tests/runtime/classic_sdl.sh build/classic-sdl)
pass_folder build build/classic-pass
resources build/classic-pass/resources.json $((2 * cpus))
part "tests on classic SDL 1.2.15" \
  bash -c "cd build/classic-pass && LD_LIBRARY_PATH='$classic'\${LD_LIBRARY_PATH:+:\$LD_LIBRARY_PATH} ZARVELL2_SDL_RUNTIME=classic ctest --output-on-failure -j $jobs --resource-spec-file resources.json -LE 'soak|package|whole|web|fuzz|windows'"

part "tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
  bash -c "cd build-sanitize && ZARVELL2_SDL_RUNTIME=sdl12-compat ctest --output-on-failure -j $jobs --resource-spec-file resources.json -LE no-sanitize"

# The package and Debian's checks last, on their own: the package build
# compiles the whole game again, and beside the passes it took the
# processors that the tests on a real clock and a real X server wait for.
pass_folder build build/package-pass
resources build/package-pass/resources.json $((2 * cpus))
part "the package and Debian's checks (on sdl12-compat)" \
  bash -c "cd build/package-pass && ZARVELL2_SDL_RUNTIME=sdl12-compat ctest --output-on-failure -j $jobs --resource-spec-file resources.json -L package"

if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "All tests passed."
