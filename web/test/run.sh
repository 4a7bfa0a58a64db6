#!/usr/bin/env bash
# The browser tests: builds the browser version into $1 (build/web by default)
# and plays it in Debian's Chromium: browser_test.js (the keyboard, the
# recorded runs, pause, sound), music_test.js (the music decoded to the WAV's
# samples, the page's download) then player_test.js (touch, a pad, offline,
# kept settings, runs saved and played). $2 is the native golden_keys program,
# which reads the recorded runs for them (build/tests/golden_keys by default),
# $3 the desktop game, which plays the runs saved in the page (build/zarvell2). ./setup.sh --tests installs emscripten, Chromium and the test's npm packages.
set -euo pipefail
web=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$web/../build/web}")
if [ ! -d "$web/node_modules/puppeteer-core" ]; then
  echo "web/node_modules is missing: run ./setup.sh --tests" >&2
  exit 1
fi
log=$(mktemp)
if ! "$web/build.sh" "$out" >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
ZARVELL2_GOLDEN_KEYS=$(realpath -m "${2:-$web/../build/tests/golden_keys}")
ZARVELL2_DESKTOP=$(realpath -m "${3:-$web/../build/zarvell2}")
export ZARVELL2_GOLDEN_KEYS ZARVELL2_DESKTOP
status=0
node "$web/test/browser_test.js" "$out" || status=1
node "$web/test/music_test.js" "$out" || status=1
node "$web/test/player_test.js" "$out" || status=1
exit $status
