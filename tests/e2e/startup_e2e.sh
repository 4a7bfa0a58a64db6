#!/usr/bin/env bash
# End to end: start-up never hangs on the window manager, and full screen fills
# the screen without one.
#   race        openbox and the game started at the same moment, three times:
#               each start shows the title within the bound, or ends with
#               status 1 and the message; none hangs
#   lose-first  a window manager that loses the first request to map each
#               window: the game asks again and shows its title
#   never       a window manager that maps nothing: status 1, the video failure
#               message and what the game waited for, well before the bound
#   bare        full screen on a 1280x960 screen with no window manager: the
#               window fills the screen, the title scaled twice (sdl12-compat;
#               classic SDL 1.2 shows its picture unscaled: skipped, status 77)
# Usage: startup_e2e.sh CASE <zarvell2 binary> <stingy_wm binary>, run from the folder that holds data/.
source "$(dirname "$0")/lib.sh"
case=$1
game=$(realpath "$2")
stingy_wm=$(realpath "$3")
# Far more than the game's own 10 s, for a sanitizer build on a busy machine.
BOUND=60

# The game's window, if one is shown: sets $window, $x, $y, $width, $height.
shown_window() {
  window=$(xdotool search --onlyvisible --name '^Zarvell 2$' 2>/dev/null | head -n1)
  [ -n "$window" ] || return 1
  local info
  info=$(xwininfo -id "$window" 2>/dev/null) || return 1
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  width=$(awk '/Width:/ { print $2 }' <<<"$info")
  height=$(awk '/Height:/ { print $2 }' <<<"$info")
}

# True when the shown window holds the title picture, at whatever whole scale.
window_shows_title() {
  shown_window || return 1
  shot "$E2E_TMP/screen.png"
  convert "$E2E_TMP/screen.png" -crop "${width}x${height}+${x}+${y}" +repage -filter point -resize '640x480!' \
    "$E2E_TMP/window.png" 2>/dev/null || return 1
  less_than "$(difference "$E2E_TMP/window.png" data/art/title.png)" 0.02
}

# The timeout wrapper that start_game starts lives as long as the game (its
# child may not even be started yet when this is first asked).
game_running() {
  kill -0 "$GAME_PID" 2>/dev/null
}

# Waits for one of the two endings a start may have; sets $outcome to "shown" or "refused".
start_outcome() {
  local deadline=$((SECONDS + BOUND))
  while [ $SECONDS -le $deadline ]; do
    if ! game_running; then
      local status=0
      wait "$GAME_PID" || status=$?
      GAME_PID=""
      [ "$status" -ne 124 ] || fail "the game did not start or end within ${GAME_TIMEOUT:-120} s"
      [ "$status" -eq 1 ] || fail "the game ended with status $status at start-up"
      grep -q "Unable to make the SDL window" "$E2E_TMP/stderr" && grep -q "The window was never shown" "$E2E_TMP/stderr" ||
        fail "the game ended at start-up without saying why the window was not shown"
      outcome=refused
      return 0
    fi
    window_shows_title && { outcome=shown; return 0; }
    sleep 0.2
  done
  fail "after $BOUND s the game neither showed its title nor ended: it hangs at start-up"
}

stop_all() {
  [ -n "$GAME_PID" ] && { pkill -KILL -P "$GAME_PID" 2>/dev/null; kill -KILL "$GAME_PID" 2>/dev/null; }
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  GAME_PID="" WM_PID="" XVFB_PID=""
}

no_faults() {
  ! grep -Eq "Sanitizer|runtime error" "$E2E_TMP/stderr" || fail "the game reported a fault"
}

case $case in
race)
  results=()
  for try in 1 2 3; do
    start_display 1920x1080x24
    mkdir -p "$E2E_TMP/home"
    # Together, on purpose: the window manager is still setting up when the game maps its window.
    HOME=$E2E_TMP/home openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    WM_PID=$!
    start_game "$game" --windowed
    start_outcome
    results+=("$outcome")
    no_faults
    stop_all
  done
  echo "started with openbox at the same moment, three times: ${results[*]}"
  ;;
lose-first | never)
  start_display 1024x768x24
  rm -f "$E2E_TMP/wm-ready"
  "$stingy_wm" "$case" "$E2E_TMP/wm-ready" 2>"$E2E_TMP/wm.log" &
  WM_PID=$!
  until [ -e "$E2E_TMP/wm-ready" ]; do
    kill -0 "$WM_PID" 2>/dev/null || fail "the test's window manager did not start: $(cat "$E2E_TMP/wm.log")"
    sleep 0.05
  done
  started=$SECONDS
  start_game "$game" --windowed
  start_outcome
  grep -q "lost the request to map" "$E2E_TMP/wm.log" || fail "the window manager was never asked to map a window"
  no_faults
  if [ "$case" = lose-first ]; then
    [ "$outcome" = shown ] || fail "the game did not ask again for its window; the window manager says: $(cat "$E2E_TMP/wm.log")"
    echo "lose-first: the first map request lost, the game asked again and showed its title"
  else
    [ "$outcome" = refused ] || fail "a window that nobody maps was reported shown"
    echo "never: status 1 after $((SECONDS - started)) s with: $(grep "never shown" "$E2E_TMP/stderr")"
  fi
  ;;
bare)
  if [ "${ZARVELL2_SDL_RUNTIME:-}" = classic ]; then
    echo "classic SDL 1.2 shows full screen in a window of its own, unscaled: nothing to check"
    exit 77
  fi
  start_display 1280x960x24
  start_game "$game"
  start_outcome
  [ "$outcome" = shown ] || fail "full screen without a window manager did not show"
  [ "$width" = 1280 ] && [ "$height" = 960 ] && [ "$x" = 0 ] && [ "$y" = 0 ] ||
    fail "full screen without a window manager is ${width}x${height}+${x}+${y}, not the screen's 1280x960+0+0"
  no_faults
  echo "full screen without a window manager fills the 1280x960 screen, the title scaled twice"
  ;;
*)
  fail "unknown case $case"
  ;;
esac
exit 0
