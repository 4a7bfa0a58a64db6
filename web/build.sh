#!/usr/bin/env bash
# Builds the browser version of Zarvell 2 into build-web/ (or the folder given):
# index.html with its controls.js, zarvell2.js, zarvell2.wasm, zarvell2.data
# (the pictures, preloaded), the music compressed (music.ogg, and music.mp3
# for browsers without Vorbis), the icons, the manifest and the
# service worker (sw.js) that keeps them all for play without a network.
# The same sources as the desktop game, with
# src/websdl/ (the browser's own SDL 1.2) in place of the library,
# compiled with Debian's emscripten against Debian's SDL 1.2 headers.
# Usage: web/build.sh [output folder]      (ZARVELL2_WEB_JOBS sets the parallel compiles, 2 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-web}")
# Objects beside the site, not in it: the site folder is what gets uploaded.
objects=$out-obj
mkdir -p "$objects" "$out"
cd "$root"

version=$(sed -n 's/^project(zarvell2 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The game's own SDL 1.2 headers (the layout its web files implement), before
# emscripten's, whose SDL is a later one drawn through the canvas.
flags=(-std=c++20 -O2 -msimd128 -Wall -Wextra -Isrc -I/usr/include/SDL -D_GNU_SOURCE=1 -DZARVELL2_VERSION="\"$version\"")
[ -e /usr/include/stb/stb_image.h ] || { echo "web/build.sh: needs libstb-dev (./setup.sh --web)" >&2; exit 1; }
for encoder in oggenc lame; do
  command -v $encoder >/dev/null || { echo "web/build.sh: needs $encoder (vorbis-tools, lame: ./setup.sh --web)" >&2; exit 1; }
done
mkdir -p "$objects/stb" && ln -sfn /usr/include/stb "$objects/stb/stb"
flags+=(-I"$objects/stb")

sources=(
  src/engine/zvengine.cpp src/engine/zve_object.cpp src/engine/picture.cpp src/engine/tools.cpp src/engine/keys.cpp src/engine/text.cpp
  src/desktop/display.cpp src/desktop/windowwatch.cpp src/desktop/pad.cpp
  src/demo/demo.cpp src/demo/demofile.cpp src/demo/play.cpp src/demo/record.cpp
  src/websdl/web_video.cpp src/websdl/web_system.cpp src/websdl/web_image.cpp src/websdl/web_audio.cpp src/websdl/web_kept.cpp
  src/sound/playsound.cpp
  src/game/zarvell2.cpp src/game/options.cpp src/game/level.cpp src/game/replay.cpp src/game/keysetup.cpp src/game/bestsscreen.cpp src/game/settingsplay.cpp src/game/main.cpp
  src/game/runclock.cpp src/game/bestsplay.cpp src/game/verify.cpp
  src/player/settings.cpp src/player/settings_save.cpp src/player/bests.cpp src/files/readfile.cpp src/files/wholefile.cpp src/files/folders.cpp
  src/levels/loadlevel.cpp src/levels/loadlevelone.cpp src/levels/loadleveltwo.cpp
  src/levels/loadlevelthree.cpp src/levels/loadlevelend.cpp src/levels/placement.cpp
  src/levelfile/levelfile.cpp src/levelfile/pack.cpp
)

# Each source compiled into obj/, again only when it or a header it includes
# is newer than its object; at most ZARVELL2_WEB_JOBS (2) compiles at a time.
fresh() {
  local object=$1
  [ -e "$object" ] && [ -e "$object.d" ] || return 1
  local inputs
  inputs=$(sed -e 's/^[^:]*://' -e 's/\\$//' "$object.d")
  # shellcheck disable=SC2086
  [ -z "$(find $inputs -newer "$object" 2>/dev/null)" ]
}
# Objects compiled with other flags are compiled again.
if [ "$(cat "$objects/flags" 2>/dev/null)" != "${flags[*]}" ]; then
  rm -f "$objects"/*.o "$objects"/*.o.d
  printf '%s' "${flags[*]}" >"$objects/flags"
fi
jobs=${ZARVELL2_WEB_JOBS:-2}
objs=()
running=0
for source in "${sources[@]}"; do
  object=$objects/$(echo "$source" | tr / _).o
  objs+=("$object")
  fresh "$object" && continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  em++ "${flags[@]}" -MMD -MF "$object.d" -c "$source" -o "$object" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n
  running=$((running - 1))
done

# The music goes beside the game, compressed, not into zarvell2.data: the page
# decodes it into the WAV the game reads (web/music.js, into which
# web/music.py writes what it knows of the encoded files). The desktop game
# keeps the WAV.
/usr/bin/python3 web/music.py data/snd/addiction.wav "$out" web/music.js "$objects/music.js"

# ASYNCIFY lets the game's sleeps yield to the page, so its own loops (the
# frame, the nested late frame, the card's wait) run unchanged. Linked at -O1:
# at -O2 the JavaScript optimizer of Debian's emscripten fails on this Node.
# The WebAssembly is then optimized at -O2 by binaryen's wasm-opt, as an -O2
# link would: less than half the size, and faster.
#
# ASYNCIFY makes every function that may be on the stack during a sleep able to
# unwind and rewind it, at a cost on every call it makes. Left to itself it
# takes every call through a pointer for one that may sleep, and so
# instruments nearly all of the game, the drawing included. The game sleeps
# only through zve_Delay, a pointer: the functions below are every one on the
# way from main to it (through zve_Delay, the demo's delays and restartLevel),
# and only these, with what calls the sleep directly, unwind. A function that
# comes to call zve_Delay, or one of these, must be added here: without it the
# browser test's run stops at the first sleep it reaches. (Intro() may be
# inlined into MainLoop(); it stays listed for a build where it is not.)
sleepers='"main","MainLoop()","Level()","Intro()","RestartCurrentLevel()","LoadLevel(int)","LoadLevelOne()","LoadLevelTwo()"'
sleepers+=',"LoadLevelThree()","LoadLevelFrom(LevelDescription const&)","LoadLevelEnd()"'
sleepers+=',"(anonymous namespace)::RecordDelay(unsigned int)","(anonymous namespace)::PlayDelay(unsigned int)"'
em++ "${objs[@]}" -o "$out/zarvell2.js" -O1 -msimd128 -sASSERTIONS=0 \
  -sASYNCIFY -sASYNCIFY_IMPORTS='["zvweb_sleep"]' -sASYNCIFY_STACK_SIZE=65536 \
  -sASYNCIFY_IGNORE_INDIRECT -sASYNCIFY_ADD="[$sleepers]" \
  -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=64MB -sENVIRONMENT=web \
  -sEXPORTED_FUNCTIONS='["_main","_srand","_SDL_GetKeyState","_mode","_level","_location","_touchScreen","_zarvell2_bests_exchange","_zarvell2_merge_bests"]' \
  --js-library web/zarvell2_lib.js --pre-js web/files.js --pre-js "$objects/music.js" -sEXIT_RUNTIME=1 \
  --preload-file data/art@data/art >"$objects/link.log" 2>&1 ||
  { cat "$objects/link.log" >&2; exit 1; }
# The warnings expected: the page's audio calls the game's callback through
# the function table; Intro() inlined.
grep -v -e "depends on internal symbol '\$getWasmTableEntry'" -e "non-existing function name: Intro()" "$objects/link.log" >&2 || true
# Every SDL call must come from the game's own layer: one that emscripten's
# SDL answered instead would take structures of another layout.
borrowed=$( (grep -oE "function _(SDL|IMG)_[A-Za-z0-9_]+" "$out/zarvell2.js" || true) | sed 's/function _//' | sort -u | tr '\n' ' ')
if [ -n "$borrowed" ]; then
  echo "web/build.sh: no browser version of $borrowed(add it to src/websdl/)" >&2
  exit 1
fi
wasm-opt -O2 --enable-simd "$out/zarvell2.wasm" -o "$out/zarvell2.wasm"

cp web/index.html web/controls.js web/manifest.webmanifest web/icons/icon-192.png web/icons/icon-512.png \
  web/icons/icon-maskable-512.png "$out/"
cp packaging/icons/hicolor/64x64/apps/zarvell2.png "$out/icon.png"
web/offline.sh "$out"
echo "built $out"
