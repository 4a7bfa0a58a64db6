#!/usr/bin/env bash
# End to end: a gamepad on a real desktop (openbox), the game full screen with
# the focus: start on the title leads into level one, and the left stick
# scrolls the level. The pad is plugged in by a test-only preload
# (tests/hardening/pad_schedule.cpp) and worked through its control file.
# Usage: pad_e2e.sh <zarvell2 binary> "<preload>", run from the folder that holds data/.
source "$(dirname "$0")/lib.sh"
game=$(realpath "$1")
preload=$2
control=$E2E_TMP/pad

# Classic SDL 1.2 takes the preload's FIFO pad for two buttons: start is then
# the second. sdl12-compat (which has SDL12COMPAT_GetWindow) has all eleven.
library=$(ldd "$game" | awk '/libSDL-1\.2\.so/ { print $3 }')
nm -D "$library" 2>/dev/null | grep -q ' SDL12COMPAT_GetWindow$' || export ZARVELL2_PAD_BUTTONS=0,1

pad() {
  echo "$1" >"$control.new" && mv "$control.new" "$control"
}

start_display
start_window_manager
pad -
LD_PRELOAD=$preload ZARVELL2_PAD_CONTROL=$control start_game "$game"
wait_for_picture data/art/title.png 30

# Start, held until play shows: the card, then level one (a press held from
# the title into play does not pause it).
pad start
wait_for_level_play 30
pad -

# The stick right: the level scrolls, and the player lives on (a death brings the card back).
# c is held on the keyboard meanwhile: on a busy machine each look at the screen
# takes long, the player walks on between two, and a sheller met on the way
# would end the walk in a death the pad is not to blame for.
xdotool keydown c
pad right
deadline=$((SECONDS + 15))
while :; do
  shot "$E2E_TMP/walked.png"
  moved=$(difference "$E2E_TMP/walked.png" "$E2E_TMP/start.png" 640x400+0+80)
  less_than 0.05 "$moved" && break
  [ $SECONDS -le $deadline ] || fail "the stick held right did not scroll the level (difference $moved)"
  sleep 0.2
done
pad -
xdotool keyup c
card=$(difference "$E2E_TMP/walked.png" data/art/lvl1.png)
less_than 0.05 "$card" || fail "the card came back: the player died walking right"

quit_with_escape 1
echo "start led into level one, then the stick scrolled the level by $moved"
