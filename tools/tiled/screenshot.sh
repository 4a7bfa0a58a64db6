#!/usr/bin/env bash
# Makes docs/tiled.png: level one of the game open in Tiled with the game's extension, on a virtual display under openbox.
# Usage: tools/tiled/screenshot.sh [OUT.png], run from the source folder. The clicks are placed for
# Tiled 1.8's first-run layout on a 1600x1000 screen; look at the picture it makes.
source tests/e2e/lib.sh
out=$(realpath -m "${1:-docs/tiled.png}")
command -v tiled >/dev/null || fail "tiled is missing: ./setup.sh --tests installs it"
home=$E2E_TMP/tiled-home
mkdir -p "$home/.config/tiled/extensions" && mkdir -m 700 "$home/run"
ln -s "$PWD/tools/tiled" "$home/.config/tiled/extensions/zarvell2"
TILED_PID=""
trap '[ -n "$TILED_PID" ] && kill "$TILED_PID" 2>/dev/null; wait; cleanup' EXIT

start_display 1600x1000x24
start_window_manager
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run \
  tiled --new-instance "$PWD/data/levels/level1.level" >"$E2E_TMP/tiled.out" 2>&1 &
TILED_PID=$!
window=$(xdotool search --sync --onlyvisible --name '^level1\.level$' | head -n1)
xdotool windowsize --sync "$window" 1600 1000 windowmove --sync "$window" 0 0
# The view at 50 %, the Project view closed, the Objects view.
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+0 key --clearmodifiers ctrl+minus key --clearmodifiers ctrl+minus
xdotool mousemove 252 31 click 1 mousemove 1447 480 click 1 mousemove 1334 166 click 1
# The third platform (ten shellers on it) found by name, shown and selected: its properties show.
xdotool mousemove 1461 122 click 1 type lvl1_g2
xdotool mousemove 1440 182 click --repeat 2 1 key Escape
xdotool mousemove 1461 122 click 1 key ctrl+a BackSpace
# The game's pictures in the Tilesets view.
xdotool mousemove 1417 536 click 1 mousemove 1544 924 click 1 key ctrl+a type 25
xdotool key Return mousemove 1300 800 click 1 mousemove 1500 980
# The picture once the screen has stopped changing (the same in three looks 0.2 s apart).
last="" same=0 deadline=$((SECONDS + 30))
while [ $same -lt 2 ]; do
  [ $SECONDS -le $deadline ] || fail "the screen kept changing"
  sleep 0.2
  now=$(cksum <"$E2E_TMP/fb/Xvfb_screen0")
  if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
  last=$now
done
shot "$out"
echo "$out"
