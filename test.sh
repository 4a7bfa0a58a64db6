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
# the whole runs to the other two.
# Every part runs, and the script fails at the end if any part did.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh --tests

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

failed=()
part() {
  local name=$1
  shift
  echo "== $name =="
  "$@" || failed+=("$name")
}

part "tests on sdl12-compat" \
  bash -c 'cd build && ZARVELL2_SDL_RUNTIME=sdl12-compat ctest --output-on-failure -j2 -C soak'

classic=$(tests/runtime/classic_sdl.sh build/classic-sdl)
part "tests on classic SDL 1.2.15" \
  bash -c "cd build && LD_LIBRARY_PATH='$classic'\${LD_LIBRARY_PATH:+:\$LD_LIBRARY_PATH} ZARVELL2_SDL_RUNTIME=classic ctest --output-on-failure -j2 -LE 'soak|package|whole|web'"

part "tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
  bash -c 'cd build-sanitize && ZARVELL2_SDL_RUNTIME=sdl12-compat ctest --output-on-failure -j2 -LE no-sanitize'

if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "All tests passed."
