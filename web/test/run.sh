#!/usr/bin/env bash
# The browser test: builds the browser version into $1 (build/web by default)
# and plays it in Debian's Chromium (browser_test.js); $2 is the native
# golden_keys program, which reads the recorded runs for it (build/tests/golden_keys
# by default). ./setup.sh --tests installs emscripten, Chromium and the test's npm packages.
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
export ZARVELL2_GOLDEN_KEYS
exec node "$web/test/browser_test.js" "$out"
