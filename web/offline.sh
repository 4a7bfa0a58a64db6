#!/usr/bin/env bash
# Writes the service worker (sw.js) of a built site: the list of its files and
# its version, a hash of all of them, which names the cache that keeps them.
# Any change of any file is a new version that replaces the old cache whole.
# Usage: web/offline.sh <site folder>       (web/build.sh runs it last)
set -euo pipefail
web=$(cd "$(dirname "$0")" && pwd)
out=$1
site=(index.html controls.js manifest.webmanifest icon.png icon-192.png icon-512.png zarvell2.js zarvell2.wasm zarvell2.data)
build=$(cd "$out" && cat "${site[@]}" | sha256sum | cut -c1-16)
list=$(printf "', '%s" "./" "${site[@]}")
sed -e "s/@VERSION@/$build/" -e "s|'@FILES@'|${list:3}'|" "$web/sw.js" >"$out/sw.js"
