#!/usr/bin/env bash
# End to end on a desktop (openbox), keys from xdotool: the bests screen. A
# short run is recorded (--record: the title, Enter, some level play, Escape)
# and kept as a best in XDG_DATA_HOME with another best beside it; in the
# next game F2 on the title opens the bests screen with its rows, the arrows
# choose among them, Enter plays the best's demo, whose end brings the screen
# back; played again, Escape in the middle brings the screen back too, and
# Escape on the screen goes back to the title. The game ends only at the last
# Escape, with status 1.
# ZARVELL2_BESTS_SHOT=docs/bests.png keeps the screenshot of the screen that the README shows.
# Usage: bests_e2e.sh <zarvell2 binary>, run from the folder that holds data/.
source "$(dirname "$0")/lib.sh"
game=$(realpath "$1")
PATIENCE=60
GAME_TIMEOUT=300
bests=$XDG_DATA_HOME/zarvell2

# The colours of the bests screen (the palette of the pictures): its ground, and the chosen row's band.
NIGHT=242246
BLUE=3862B2
# Where each row's band is, in the game's picture: the plain bests from y 104, the assisted from y 254, 28 apart.
row_y() { echo $(( ($1 < 4 ? 104 : 254) + ($1 % 4) * 28 + 6 )); }

# The game's picture alone, out of a screenshot of the display, into $1. Where
# the picture is, is read again each time: the window manager may still move
# the window after it first showed (seen with the slow sanitizer build).
game_shot() {
  locate_game_picture
  shot "$E2E_TMP/display.png"
  convert "$E2E_TMP/display.png" -crop "640x480+$gx+$gy" +repage "$1"
}

# The colour of pixel ($2, $3) of picture $1, as RRGGBB.
pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -format '%[hex:p{0,0}]' info: | tr a-f A-F | cut -c1-6
}

# Waits for the bests screen with row $1 chosen: the screen's ground, and the band on that row alone.
wait_for_bests_row() {
  local deadline=$((SECONDS + PATIENCE)) r ok
  while :; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended, waiting for the bests screen at row $1"
    game_shot "$E2E_TMP/bests.png"
    ok=0
    [ "$(pixel "$E2E_TMP/bests.png" 8 240)" = $NIGHT ] || ok=1
    for r in 0 1 2 3 4 5 6 7; do
      want=$NIGHT
      [ "$r" -eq "$1" ] && want=$BLUE
      [ "$(pixel "$E2E_TMP/bests.png" 30 "$(row_y "$r")")" = "$want" ] || ok=1
    done
    [ $ok -eq 0 ] && return 0
    [ $SECONDS -le $deadline ] || fail "the bests screen with row $1 chosen never showed"
    sleep 0.1
  done
}

# Waits for the title picture in the game's window.
wait_for_title() {
  local deadline=$((SECONDS + PATIENCE)) d=1
  while :; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended, waiting for the title"
    game_shot "$E2E_TMP/title.png"
    d=$(difference "$E2E_TMP/title.png" data/art/title.png)
    less_than "$d" 0.02 && return 0
    [ $SECONDS -le $deadline ] || { cp "$E2E_TMP/display.png" /tmp/zarvell2-bests-title.png 2>/dev/null
      fail "the title never showed (difference $d, the picture at $gx,$gy; the display in /tmp/zarvell2-bests-title.png)"; }
    sleep 0.1
  done
}

# Waits for a line of level play (level 1, mode 0) in the screens file $1,
# which the game writes every 50th frame of a demo, recorded or played.
wait_for_level_play_in() {
  local deadline=$((SECONDS + PATIENCE))
  until awk '$3 == 1 && $4 == 0 { found = 1 } END { exit !found }' "$1" 2>/dev/null; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before level play in $1"
    [ $SECONDS -le $deadline ] || fail "no level play in $1: $(tail -n3 "$1" 2>/dev/null)"
    sleep 0.1
  done
}

# Sets gx, gy to where the game's picture is on the display now, under the
# window manager's title; leaves them as they were when no window of 640
# is there at this moment.
locate_game_picture() {
  local x y
  read -r x y < <(for id in $(xdotool search --name "Zarvell 2" 2>/dev/null); do xwininfo -id "$id" 2>/dev/null; done |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } /Width: 640$/ { print x, y; exit }')
  if [ -n "$x" ]; then
    gx=$x gy=$y
  fi
}

# Waits for the game's picture to be on the display, and sets gx, gy.
find_game_picture() {
  wait_for_window
  local deadline=$((SECONDS + PATIENCE))
  gx=""
  until [ -n "$gx" ]; do
    [ $SECONDS -le $deadline ] || fail "no 640x480 window of the game"
    locate_game_picture
    [ -n "$gx" ] || sleep 0.1
  done
}

start_display 800x600x24
start_window_manager

# A short run, recorded: Enter on the title, level play, then Escape, on which the recording ends.
ZARVELL2_DEMO_SCREENS=$E2E_TMP/recorded.txt start_game "$game" --scale 1 --record "$E2E_TMP/run.demo"
find_game_picture
wait_for_title
xdotool keydown Return
wait_for_level_play_in "$E2E_TMP/recorded.txt"
xdotool keyup Return
deadline=$((SECONDS + PATIENCE))
until [ "$(awk '$4 == 0 { n++ } END { print n + 0 }' "$E2E_TMP/recorded.txt")" -ge 3 ]; do
  [ $SECONDS -le $deadline ] || fail "level play went no further: $(tail -n1 "$E2E_TMP/recorded.txt")"
  sleep 0.1
done
quit_with_escape 1
[ -f "$E2E_TMP/run.demo" ] || fail "no demo was recorded: $(cat "$E2E_TMP/stderr")"

# Kept as the best of level one (set on a day), beside an assisted best of the whole game from before days were kept.
mkdir -p "$bests"
cp "$E2E_TMP/run.demo" "$bests/level1-1234.demo"
printf 'zarvell2 bests 1\nlevel1 = 1234 2026-12-14\nassisted-game = 9000\n' >"$bests/bests"

ZARVELL2_DEMO_SCREENS=$E2E_TMP/played.txt start_game "$game" --scale 1
find_game_picture
wait_for_title
# The pointer out of the game's picture, for the screenshot.
xdotool mousemove 0 0
xdotool key F2
# The first best there is, level one's, is chosen.
wait_for_bests_row 0
[ -n "${ZARVELL2_BESTS_SHOT:-}" ] && cp "$E2E_TMP/bests.png" "$ZARVELL2_BESTS_SHOT"
# Down to level two's row, up past the first to the last (the assisted game), and down to level one again.
xdotool key Down
wait_for_bests_row 1
xdotool key Up Up
wait_for_bests_row 7
xdotool key Down
wait_for_bests_row 0

# Enter plays the best's demo: level play from it, and at its end the screen again.
rm -f "$E2E_TMP/played.txt"
xdotool key Return
wait_for_level_play_in "$E2E_TMP/played.txt"
wait_for_bests_row 0
grep -q "zarvell2: demo" "$E2E_TMP/stderr" && fail "the demo went astray: $(cat "$E2E_TMP/stderr")"

# Again, and Escape in the middle of it: the screen again, the game still running.
rm -f "$E2E_TMP/played.txt"
xdotool key Return
wait_for_level_play_in "$E2E_TMP/played.txt"
xdotool keydown Escape
wait_for_bests_row 0
xdotool keyup Escape

# Escape on the screen: the title, and Escape held there ends nothing until it is let go of.
xdotool keydown Escape
wait_for_title
xdotool keyup Escape
kill -0 "$GAME_PID" 2>/dev/null || fail "Escape on the bests screen ended the game"
# Escape quits once the game has seen it let go of: 100 frames of the title
# (the session is recorded again from there, and the screens file with it).
last=$(tail -n1 "$E2E_TMP/played.txt" 2>/dev/null | cut -d' ' -f1)
deadline=$((SECONDS + PATIENCE))
until [ "$(tail -n1 "$E2E_TMP/played.txt" 2>/dev/null | cut -d' ' -f1)" -ge $((${last:-0} + 100)) ] 2>/dev/null; do
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on the title"
  [ $SECONDS -le $deadline ] || fail "the title's frames went no further than $(tail -n1 "$E2E_TMP/played.txt")"
  sleep 0.1
done
quit_with_escape 1
echo "bests screen: rows chosen, the best's demo played to its end and left with Escape, the title again"
