#!/usr/bin/env bash
# Writes the service worker (sw.js) of a built site: its files with the
# SHA-256 of each, which it checks what it fetches against, and its version, a
# hash of all of them, which names the cache that keeps them. Any change of
# any file is a new version that replaces the old cache whole.
# Usage: web/offline.sh <site folder>       (web/build.sh runs it last)
set -euo pipefail
web=$(cd "$(dirname "$0")" && pwd)
out=$1
site=(index.html controls.js manifest.webmanifest icon.png icon-192.png icon-512.png icon-maskable-512.png
      zarvell2.js zarvell2.wasm zarvell2.data music.ogg music.mp3)
build=$(cd "$out" && cat "${site[@]}" | sha256sum | cut -c1-16)
# The folder itself ("./") is served index.html.
list="'./': '$(sha256sum <"$out/index.html" | cut -c1-64)'"
for file in "${site[@]}"; do
  list+=", '$file': '$(sha256sum <"$out/$file" | cut -c1-64)'"
done
sed -e "s/@VERSION@/$build/" -e "s|{'@FILES@': ''}|{$list}|" "$web/sw.js" >"$out/sw.js"
grep -q "'zarvell2.data': '[0-9a-f]\{64\}'" "$out/sw.js" || { echo "web/offline.sh: the list of files did not go into $out/sw.js" >&2; exit 1; }
