#!/usr/bin/env bash
# End to end: the real game under X with the timer on (the settings file says
# so), level one finished by demo_driver with the careful run's keys in step
# with the game's frames; the level's split shows over level two's first
# moments and then goes; the best and its demo are written in XDG_DATA_HOME,
# and --verify proves the demo to the best's frames.
# Usage: timer_e2e.sh <zarvell2> <demo_driver> <plan.demo>, run from the folder that holds data/.
source "$(dirname "$0")/lib.sh"
game=$(realpath "$1")
driver=$(realpath "$2")
plan=$(realpath "$3")
GAME_TIMEOUT=300

mkdir -p "$XDG_CONFIG_HOME/zarvell2"
printf 'timer = on\n' >"$XDG_CONFIG_HOME/zarvell2/settings.conf"
bests=$XDG_DATA_HOME/zarvell2

# The first screen line (every 50 frames: frame, hash, level, mode, ...) of level $1 in play.
first_in_play() { awk -v l="$1" '$3 == l && $4 == 0 { print $1; exit }' "$E2E_TMP/recorded.txt" 2>/dev/null; }
# The last frame written.
last_frame() { tail -n1 "$E2E_TMP/recorded.txt" 2>/dev/null | cut -d' ' -f1; }

start_display
start_window_manager
tries=""
for try in 1 2 3; do
  rm -rf "$E2E_TMP"/run.demo* "$E2E_TMP/recorded.txt" "$bests"
  ZARVELL2_DEMO_SCREENS=$E2E_TMP/recorded.txt start_game "$game" --scale 1 --record "$E2E_TMP/run.demo"
  # The driver leaves right and c held at the plan's end, which walks on to the level's end.
  if "$driver" "$E2E_TMP/run.demo.part" "$plan" 120 >"$E2E_TMP/driver.log" 2>&1; then
    deadline=$((SECONDS + 30))
    until [ -n "$(first_in_play 2)" ] || [ $SECONDS -gt $deadline ]; do sleep 0.05; done
    xdotool keyup Right keyup c
    [ -n "$(first_in_play 2)" ] && break
  fi
  tries+="
  try $try: $(cat "$E2E_TMP/driver.log"); last screen: $(tail -n1 "$E2E_TMP/recorded.txt" 2>/dev/null)"
  xdotool keyup Right keyup c keyup Up keyup Down keyup Left keyup Return
  pkill -KILL -P "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
done
[ -n "$(first_in_play 2)" ] || fail "level one was never finished:$tries"

# The split, under the timer in the top right corner, for 150 frames of level two's play.
shot "$E2E_TMP/split.png"
shown_at=$(last_frame)
level_two=$(first_in_play 2)
deadline=$((SECONDS + 60))
until [ "$(last_frame)" -ge $((level_two + 250)) ]; do
  [ $SECONDS -le $deadline ] || fail "level two's play went no further than frame $(last_frame)"
  sleep 0.1
done
shot "$E2E_TMP/after.png"
# Where the game's picture is on the screen: its window's client area, under the window manager's title.
read -r x y < <(for id in $(xdotool search --name "Zarvell 2"); do xwininfo -id "$id"; done |
  awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } /Width: 640$/ { print x, y; exit }')
# The rows under the run's and the level's times and the assist: the split and its difference, over the sky.
region=200x36+$((x + 432))+$((y + 40))
d=$(difference "$E2E_TMP/split.png" "$E2E_TMP/after.png" "$region")
less_than 0.02 "$d" || fail "no split showed after level one (frame $shown_at; the corner at $x,$y changed by $d)"

# The best and its demo.
[ -f "$bests/bests" ] || fail "no bests file in $bests: $(ls -la "$bests" 2>&1)"
# "level1 = 1105 2026-12-14": the figure, and the day it was set, today.
line=$(grep -E "^(assisted-)?level1 = [0-9]+ $(date +%Y-%m-%d)\$" "$bests/bests")
[ -n "$line" ] || fail "no best of level one set today in the file: $(cat "$bests/bests")"
name=${line%% = *}
frames=${line##* = }
frames=${frames%% *}
[ -f "$bests/$name-$frames.demo" ] || fail "no demo $name-$frames.demo: $(ls "$bests")"
quit_with_escape 1

# Proved unseen: level one in the best's frames.
status=0
env -u DISPLAY "$game" --verify "$bests/$name-$frames.demo" --json >"$E2E_TMP/verify.json" 2>"$E2E_TMP/verify.err" ||
  status=$?
[ "$status" -eq 0 ] || fail "--verify of the best's demo: status $status: $(cat "$E2E_TMP/verify.err")"
grep -q "{\"level\":1,\"frames\":$frames,\"time\":\"[0-9:.]*\",\"finished\":true}" "$E2E_TMP/verify.json" ||
  fail "--verify of the best's demo: $(cat "$E2E_TMP/verify.json")"
assisted=false
[ "${name#assisted-}" != "$name" ] && assisted=true
grep -q "\"assisted\":$assisted," "$E2E_TMP/verify.json" || fail "the best is $name, --verify says $(cat "$E2E_TMP/verify.json")"

echo "level one finished in $frames frames ($name), the split showed (corner changed by $d), its demo verified;" \
  "$(cat "$E2E_TMP/driver.log")${tries:+; earlier tries:$tries}"
