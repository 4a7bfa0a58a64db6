#!/usr/bin/env bash
# End to end: the game started under X with standard streams closed, as some
# launchers do, and a picture missing, so that it has a message to write.
# Without the streams opened on /dev/null the X connection would take a
# closed descriptor and the message would go into it, freezing the game.
# Each way must show the title, play level one and end on Escape with status 1.
# Usage: closed_streams_e2e.sh <zarvell2 binary>, run from the folder that holds data/.
source "$(dirname "$0")/lib.sh"
game=$(realpath "$1")
source_dir=$(pwd)

# A copy of data/ without level one's card: its message comes as Enter is read.
mkdir "$E2E_TMP/run"
cp -r data "$E2E_TMP/run/data"
rm "$E2E_TMP/run/data/art/lvl1.png"
cd "$E2E_TMP/run" || fail "no folder to run from"

# No audio driver: SDL's disk driver would open its file first and take the
# closed descriptor itself. Sanitizer reports, if any, would be lost with the
# streams: they go to a file instead.
run_closed() {
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:log_path=$E2E_TMP/asan" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:log_path=$E2E_TMP/ubsan" \
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=none-such timeout -k 5 120 "$game" "$@" &
}

# The game writes no stderr file of its own here.
: >"$E2E_TMP/stderr"
start_display
for closed in "2>&-" ">&- 2>&-" "<&- >&- 2>&-"; do
  case $closed in
    "2>&-") run_closed 2>&- ;;
    ">&- 2>&-") run_closed >&- 2>&- ;;
    *) run_closed <&- >&- 2>&- ;;
  esac
  GAME_PID=$!
  wait_for_picture "$source_dir/data/art/title.png" 60
  xdotool keydown Return
  (cd "$source_dir" && wait_for_level_play 30) || fail "$closed: no level play"
  xdotool keyup Return
  quit_with_escape 1 20
  ! ls "$E2E_TMP"/asan* "$E2E_TMP"/ubsan* >/dev/null 2>&1 || fail "$closed: the sanitizers reported a fault"
  echo "$closed: title, level one without its card, Escape: status 1"
done
