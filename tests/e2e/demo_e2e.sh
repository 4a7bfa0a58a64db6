#!/usr/bin/env bash
# End to end: a run recorded in a window with real key presses (the title,
# level one played to its end, a death on level two, a pause) plays back in
# full screen, on this SDL runtime and on the other one (there with --fast),
# to the same screens.
# Usage: demo_e2e.sh <zarvell2> <demo_driver> <plan.demo> <classic SDL folder>,
# run from the folder that holds data/.
# Level one is played by demo_driver: it sends the plan's keys through
# xdotool in step with the frames the game records, and now and then one
# arrives a frame late, which the plan survives; a try that still loses level
# one is begun again (three tries). Every run writes every 50th frame's
# screen hash and the game's state (ZARVELL2_DEMO_SCREENS: frame, hash, level,
# mode, location, ...), and the replays' must match the recording's line for line.
source "$(dirname "$0")/lib.sh"
game=$(realpath "$1")
driver=$(realpath "$2")
plan=$(realpath "$3")
classic_folder=$(realpath -m "$4")
GAME_TIMEOUT=300

# Level $1 in play seen in the recording's screens.
reached() { awk -v l="$1" '$3 == l && $4 == 0 { found = 1 } END { exit !found }' "$E2E_TMP/recorded.txt"; }
# A death on level two: its location fell back between two screens of its play.
died() { awk '$3 == 2 && $4 == 0 { if ($5 < best) found = 1; if ($5 > best) best = $5 } END { exit !found }' \
  "$E2E_TMP/recorded.txt"; }

stop_game() {
  pkill -KILL -P "$GAME_PID" 2>/dev/null
  kill -KILL "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=""
}

start_display
start_window_manager
tries=""
for try in 1 2 3; do
  rm -f "$E2E_TMP"/run.demo* "$E2E_TMP/recorded.txt"
  ZARVELL2_DEMO_SCREENS=$E2E_TMP/recorded.txt start_game "$game" --windowed --record "$E2E_TMP/run.demo"
  if "$driver" "$E2E_TMP/run.demo.part" "$plan" 120 >"$E2E_TMP/driver.log" 2>&1; then
    deadline=$((SECONDS + 30))
    until reached 2 || [ $SECONDS -gt $deadline ]; do sleep 0.2; done
    reached 2 && break
  fi
  tries+="
  try $try: $(cat "$E2E_TMP/driver.log"); last screen: $(tail -n1 "$E2E_TMP/recorded.txt" 2>/dev/null)"
  xdotool keyup Right keyup c keyup Up keyup Down keyup Left keyup Return
  stop_game
done
reached 2 || fail "level one was never finished:$tries"

# On level two without c: right and up into the shellers and the holes, until a death.
xdotool keyup c keydown Up
deadline=$((SECONDS + 60))
until died; do
  [ $SECONDS -le $deadline ] || { xdotool keyup Up keyup Right; fail "no death in 60 s on level two"; }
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

# Played back in full screen: on this runtime, then on the other (classic SDL
# 1.2.15 unpacked beside the build, or sdl12-compat without it).
here=${ZARVELL2_SDL_RUNTIME:-sdl12-compat}
if [ "$here" = classic ]; then
  other=sdl12-compat
  other_path=$(tr ':' '\n' <<<"${LD_LIBRARY_PATH:-}" | grep -v "^$classic_folder" | paste -sd: -)
else
  other=classic
  classic_libs=$(bash "$(dirname "$0")/../runtime/classic_sdl.sh" "$classic_folder") ||
    fail "classic SDL 1.2.15 could not be unpacked"
  other_path=$classic_libs${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
fi
summary=""
for runtime in "$here" "$other"; do
  # At the game's pace here; on the other runtime without waiting, as tools replay.
  library_path=${LD_LIBRARY_PATH:-} pace=()
  [ "$runtime" = "$other" ] && library_path=$other_path pace=(--fast)
  LD_LIBRARY_PATH=$library_path ZARVELL2_DEMO_SCREENS=$E2E_TMP/replayed-$runtime.txt \
    start_game "$game" --play "$E2E_TMP/run.demo" "${pace[@]}"
  status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=""
  [ "$status" -eq 0 ] || fail "the replay on $runtime ended with status $status: $(cat "$E2E_TMP/stderr")"
  grep -Eq "^Demo .*run\.demo played: level 2, location [0-9]+, [0-9]+ frames\.$" "$E2E_TMP/stdout" ||
    fail "the replay's line on $runtime: $(cat "$E2E_TMP/stdout")"
  diff "$E2E_TMP/recorded.txt" "$E2E_TMP/replayed-$runtime.txt" >"$E2E_TMP/diff" ||
    fail "the replay on $runtime showed other screens: $(head -n 6 "$E2E_TMP/diff")"
  summary+=" $runtime: $(wc -l <"$E2E_TMP/replayed-$runtime.txt") screens matched;"
done

echo "recorded on $here in a window: $frames frames ($(stat -c %s "$E2E_TMP/run.demo") bytes), level one" \
  "finished, a death on level two; $(cat "$E2E_TMP/driver.log")${tries:+; earlier tries:$tries}"
echo "played back in full screen:$summary $(cat "$E2E_TMP/stdout")"
