#!/usr/bin/env bash
# End to end: the real game plays a level pack (--levels) in a window under openbox, with real key
# presses: the example pack's first level played through, the second level's card seen, Escape. The
# demo it recorded replays with the pack to the same screens, and is refused without the pack or with
# one of its pictures changed.
# Usage: pack_e2e.sh <zarvell2> <demo_driver> <plan.demo>, run from the folder that holds data/ and examples/.
# demo_driver sends the plan's keys (the example's first level, played with c
# held on a beat of eight frames) through xdotool in step with the frames the
# game records; a try that still loses the level is begun again (three tries).
source "$(dirname "$0")/lib.sh"
game=$(realpath "$1")
driver=$(realpath "$2")
plan=$(realpath "$3")
GAME_TIMEOUT=300

# The pack, copied so that one of its pictures can be changed afterwards.
cp -r examples/first-steps "$E2E_TMP/pack"

# Level $1 in play seen in the recording's screens (frame, hash, level, mode, ...).
reached() { awk -v l="$1" '$3 == l && $4 == 0 { found = 1 } END { exit !found }' "$E2E_TMP/recorded.txt"; }

stop_game() {
  pkill -KILL -P "$GAME_PID" 2>/dev/null
  kill -KILL "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=""
}

# True when one of the burst's copies shows, inside the game's window, picture $1.
window_showed() {
  local f sum last=""
  for f in "$E2E_TMP"/burst-*.xwd; do
    sum=$(cksum <"$f")
    [ "$sum" = "$last" ] && continue
    last=$sum
    convert "xwd:$f" -crop "${width}x${height}+${x}+${y}" +repage "$E2E_TMP/burst.png"
    less_than "$(difference "$E2E_TMP/burst.png" "$1")" 0.02 && return 0
  done
  return 1
}

# Room around the 640x480 window for openbox's frame: the window shows whole.
start_display 1024x768x24
# openbox, started as a player's session starts it; it touches READY once it runs.
mkdir -p "$E2E_TMP/home"
HOME=$E2E_TMP/home openbox --sm-disable --startup "touch $E2E_TMP/READY" >"$E2E_TMP/openbox.log" 2>&1 &
WM_PID=$!
deadline=$((SECONDS + 30))
until [ -e "$E2E_TMP/READY" ]; do
  [ $SECONDS -le $deadline ] || fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
  kill -0 "$WM_PID" 2>/dev/null || fail "openbox ended: $(cat "$E2E_TMP/openbox.log")"
  sleep 0.1
done

tries="" seen=no
for try in 1 2 3; do
  rm -f "$E2E_TMP"/run.demo* "$E2E_TMP/recorded.txt"
  ZARVELL2_DEMO_SCREENS=$E2E_TMP/recorded.txt start_game "$game" --windowed --levels "$E2E_TMP/pack" \
    --record "$E2E_TMP/run.demo"
  wait_for_window
  if "$driver" "$E2E_TMP/run.demo.part" "$plan" 120 >"$E2E_TMP/driver.log" 2>&1; then
    # The level is finished with the plan's last frame: the second level's card
    # shows for two seconds while that level is built. A slow game (the
    # sanitizer build on a busy machine) may take seconds to get there, so the
    # copies go on until the card shows or level two's play has begun, which
    # means the card came and went unseen.
    deadline=$((SECONDS + 30)) shown=no length=4
    while [ $SECONDS -le $deadline ]; do
      over=no
      reached 2 && over=yes
      burst $length
      length=2
      window_showed data/art/lvl2.png && { shown=yes; break; }
      [ $over = yes ] && break
    done
    if [ $shown = yes ]; then
      deadline=$((SECONDS + 30))
      until reached 2 || [ $SECONDS -gt $deadline ]; do sleep 0.2; done
      reached 2 && { seen=yes; break; }
    else
      echo "no copy of the window showed the second card (level two's play begun: $over)" >>"$E2E_TMP/driver.log"
    fi
  fi
  tries+="
  try $try: $(cat "$E2E_TMP/driver.log"); last screen: $(tail -n1 "$E2E_TMP/recorded.txt" 2>/dev/null)"
  xdotool keyup Right keyup c keyup Up keyup Down keyup Left keyup Return
  stop_game
done
[ "$seen" = yes ] || fail "the pack's first level was never finished, or its second card never seen:$tries"
xdotool keyup Right keyup c
quit_with_escape 1
[ -s "$E2E_TMP/run.demo" ] || fail "no demo recorded"
grep -q "First Steps" "$E2E_TMP/run.demo" || fail "the demo's header does not name the pack"

# Played back with the pack: the same screens, the same end. Leak checking is
# off as for every game these scripts start (lib.sh): SDL's libraries keep a
# few hundred bytes to the end; the headless tests check the game's own memory.
replay() {
  status=0
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null ZARVELL2_DEMO_SCREENS=$E2E_TMP/replayed.txt \
    timeout -k 5 120 "$game" "$@" --play "$E2E_TMP/run.demo" --fast >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
}
rm -f "$E2E_TMP/replayed.txt"
replay --levels "$E2E_TMP/pack"
[ "$status" -eq 0 ] || fail "the replay with the pack: status $status: $(cat "$E2E_TMP/err")"
diff "$E2E_TMP/recorded.txt" "$E2E_TMP/replayed.txt" >"$E2E_TMP/diff" ||
  fail "the replay showed other screens: $(head -n 6 "$E2E_TMP/diff")"
grep -Eq "played: level 2, location [0-9]+, [0-9]+ frames\.$" "$E2E_TMP/out" || fail "the replay's line: $(cat "$E2E_TMP/out")"

# Refused, with one line and status 2, without the pack and with a picture changed.
replay
[ "$status" -eq 2 ] && [ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] &&
  grep -q 'it was played on the level pack "First Steps": play it with --levels and that pack' "$E2E_TMP/err" ||
  fail "without the pack: status $status, said: $(cat "$E2E_TMP/err")"
cp data/art/lvl3_g2.png "$E2E_TMP/pack/plank.png"   # a picture of the same size, other pixels
replay --levels "$E2E_TMP/pack"
[ "$status" -eq 2 ] && [ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] &&
  grep -q 'as its files were then; these differ' "$E2E_TMP/err" ||
  fail "with a picture changed: status $status, said: $(cat "$E2E_TMP/err")"

echo "the example pack played through X: its first level finished, the second card seen, Escape;" \
  "$(cat "$E2E_TMP/driver.log"); the demo replays with the pack ($(wc -l <"$E2E_TMP/replayed.txt") screens)" \
  "and is refused without it or with a picture changed${tries:+; earlier tries:$tries}"
