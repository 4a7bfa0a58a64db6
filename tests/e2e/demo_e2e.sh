#!/usr/bin/env bash
# End to end: a run recorded with real key presses (the title, level play, a
# death, a pause) plays back in the game's window to the same screens.
# Usage: demo_e2e.sh <zarvell2 binary>, run from the folder that holds data/.
# Both runs write every 50th frame's screen hash and the game's state
# (ZARVELL2_DEMO_SCREENS): the state's location shows the death, and the
# hashes of the two runs must match line for line.
source "$(dirname "$0")/lib.sh"
game=$(realpath "$1")

died() { awk '$3 == 1 && $4 == 0 { if ($5 < best) found = 1; if ($5 > best) best = $5 } END { exit !found }' \
  "$E2E_TMP/recorded.txt"; }

start_display
ZARVELL2_DEMO_SCREENS=$E2E_TMP/recorded.txt start_game "$game" --record "$E2E_TMP/run.demo"
wait_for_picture data/art/title.png 30
xdotool keydown Return
wait_for_level_play 30
xdotool keyup Return

# Right and up without c: the shellers and the holes are deadly, and a death
# puts the player back at the start, so the location falls.
xdotool keydown Right keydown Up
deadline=$((SECONDS + 60))
until died; do
  [ $SECONDS -le $deadline ] || { xdotool keyup Up keyup Right; fail "no death in 60 s of walking right"; }
  sleep 0.2
done
xdotool keyup Up keyup Right
hold_key p 0.2
sleep 1
hold_key p 0.2
hold_key Right 1
quit_with_escape 1
[ -s "$E2E_TMP/run.demo" ] || fail "no demo recorded"
[ ! -e "$E2E_TMP/run.demo.part" ] || fail "the temporary file is left"
frames=$(tail -n1 "$E2E_TMP/recorded.txt" | cut -d' ' -f1)

ZARVELL2_DEMO_SCREENS=$E2E_TMP/replayed.txt start_game "$game" --play "$E2E_TMP/run.demo"
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -eq 0 ] || fail "the replay ended with status $status"
grep -Eq "^Demo .*run\.demo played: level 1, location [0-9]+, [0-9]+ frames\.$" "$E2E_TMP/stdout" ||
  fail "the replay's line: $(cat "$E2E_TMP/stdout")"
diff "$E2E_TMP/recorded.txt" "$E2E_TMP/replayed.txt" >"$E2E_TMP/diff" ||
  fail "the replay showed other screens: $(head -n 6 "$E2E_TMP/diff")"

echo "recorded $frames frames ($(stat -c %s "$E2E_TMP/run.demo") bytes) with a death; $(wc -l <"$E2E_TMP/recorded.txt") screens matched: $(cat "$E2E_TMP/stdout")"
