#!/usr/bin/env bash
# End to end: --windowed plays in a 640x480 window on a larger screen, and its
# close button ends the game with status 1, as Escape does; full screen still
# ignores a request to close and goes on until Escape.
# Usage: window_e2e.sh window|fullscreen <zarvell2 binary> <close_window helper>,
# run from the folder that holds data/.
source "$(dirname "$0")/lib.sh"
case=$1
game=$(realpath "$2")
close_window=$(realpath "$3")

# Difference between what the game's window shows now and picture $1.
window_difference() {
  shot "$E2E_TMP/screen.png"
  convert "$E2E_TMP/screen.png" -crop "${width}x${height}+${x}+${y}" +repage "$E2E_TMP/window.png"
  difference "$E2E_TMP/window.png" "$1"
}

wait_for_title_in_window() {
  local deadline=$((SECONDS + 30)) d=1
  while :; do
    d=$(window_difference data/art/title.png)
    less_than "$d" 0.02 && return 0
    [ $SECONDS -le $deadline ] || fail "the window never showed the title (last difference $d)"
    sleep 0.2
  done
}

if [ "$case" = window ]; then
start_display 1024x768x24

# A window: 640x480 on a 1024x768 screen, the title in it, and the close button ends the game.
start_game "$game" --windowed
wait_for_window
[ "$width" = 640 ] && [ "$height" = 480 ] || fail "the window is ${width}x${height}, not 640x480"
wait_for_title_in_window
# Keys still reach the game in a window: Enter leaves the title.
xdotool keydown Return
deadline=$((SECONDS + 30))
while less_than "$(window_difference data/art/title.png)" 0.05; do
  [ $SECONDS -le $deadline ] || { xdotool keyup Return; fail "Enter did not leave the title in a window"; }
  sleep 0.2
done
xdotool keyup Return
# SDL may replace its first window while it sets the mode: ask for the one showing now.
wait_for_window
"$close_window" "$window" || fail "could not ask the window to close"
deadline=$((SECONDS + 15))
while pgrep -P "$GAME_PID" >/dev/null; do
  [ $SECONDS -le $deadline ] || fail "closing the window did not end the game"
  sleep 0.1
done
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -eq 1 ] || fail "closing the window ended the game with status $status, expected 1"
! grep -Eq "Sanitizer|runtime error" "$E2E_TMP/stderr" || fail "the game reported a fault"
echo "--windowed: a 640x480 window showed the title and took Enter; its close button ended the game with status 1"
exit 0
fi

# Full screen, as without options, on a screen of the game's size: a request to
# close changes nothing. The game is still there to take Enter and leave the
# title; Escape ends it.
start_display
start_game "$game"
wait_for_window
wait_for_title_in_window
# SDL may replace its first window while it sets the mode: ask for the one showing now.
wait_for_window
"$close_window" "$window" || fail "could not ask the window to close"
xdotool keydown Return
deadline=$((SECONDS + 30))
while less_than "$(window_difference data/art/title.png)" 0.05; do
  [ $SECONDS -le $deadline ] || { xdotool keyup Return; fail "after a request to close, Enter no longer left the title"; }
  pgrep -P "$GAME_PID" >/dev/null || fail "the full-screen game ended on a request to close"
  sleep 0.2
done
xdotool keyup Return
pgrep -P "$GAME_PID" >/dev/null || fail "the full-screen game ended on a request to close"
quit_with_escape 1
echo "full screen: a request to close was ignored, Enter still started the game, Escape ended it with status 1"
